/*
 * Holds the fixed table of four modules and finds an entry in it by Project cell or by program
 * file name. Both lookups return pointers into that one static table, so callers can compare
 * modules by address.
 */
#include "timekeep/core/module_table.h"

#include "platform/folders.h"

#include <cctype>

namespace quorvane::timekeep {

std::string ModuleEntry::directory() const {
    return std::string(name) + platform::kPathSeparator;
}

std::string ModuleEntry::executable() const {
    return std::string(name) + std::string(kExecutableSuffix);
}

const std::array<ModuleEntry, 4>& ModuleTable() {
    static const std::array<ModuleEntry, 4> table{{
        {".vsq", "vostrel", "RankDone"},
        {".pdq", "pandrik", "LinkDone"},
        {".hbq", "hollumbe", "IndexDone"},
        {".zfq", "ziffrane", "PrDone"},
    }};
    return table;
}

const ModuleEntry* ModuleForProject(std::string_view project) {
    const ModuleEntry* found = nullptr;
    for (const ModuleEntry& entry : ModuleTable()) {
        if (project.find(entry.extension) != std::string_view::npos) {
            // No early exit here: a cell holding both ".vsq" and ".hbq" ends as hollumbe, the
            // later entry.
            found = &entry;
        }
    }
    return found;
}

const ModuleEntry* ModuleForProgramName(std::string_view fileName) {
    std::string lower;
    for (char ch : fileName) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    // Lowering comes first, so "Vostrel.EXE" loses its suffix too and compares as "vostrel"; the
    // table's names must therefore stay lower case.
    if (lower.ends_with(".exe")) {
        lower.resize(lower.size() - 4);
    }
    for (const ModuleEntry& entry : ModuleTable()) {
        if (lower == entry.name) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace quorvane::timekeep
