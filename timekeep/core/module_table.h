#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quorvane::timekeep {

// The registry key under the current user where the modules keep their
// done flags and "LastFinished".
inline constexpr const char* kSuiteKey = "SOFTWARE\\Tellarin";
inline constexpr const char* kLastFinishedValue = "LastFinished";

#ifdef _WIN32
inline constexpr std::string_view kExecutableSuffix = ".exe";
#else
inline constexpr std::string_view kExecutableSuffix = "";
#endif

struct ModuleEntry {
    std::string_view extension;  // found anywhere in the Project cell
    std::string_view name;       // the module's folder in the suite folder and its program
    std::string_view doneFlag;

    std::string directory() const;   // "vostrel" and the path separator
    std::string executable() const;  // "vostrel", with ".exe" on Windows
};

const std::array<ModuleEntry, 4>& ModuleTable();

// The module of a Project cell: every extension of the table is tried in
// order and the last one the cell contains wins. nullptr for none.
const ModuleEntry* ModuleForProject(std::string_view project);

// The module whose program has this file name (without folder; ".exe" and
// case are ignored), for a stand-in module that learns its flag from its name.
const ModuleEntry* ModuleForProgramName(std::string_view fileName);

}  // namespace quorvane::timekeep
