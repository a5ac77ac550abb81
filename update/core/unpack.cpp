#include "update/core/unpack.h"

#include "platform/zip_reader.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "shared/os_calls.h"
#include "update/core/bounds.h"
#include "update/core/update_paths.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <filesystem>
#include <system_error>

namespace quorvane::update {

// For example, "base\sub/qorb.upd" gives "qorb.upd", "docs/" gives an empty name, and
// "../../a.txt" gives "a.txt", which stays inside the target folder.
std::string FlattenedEntryName(std::string_view storedName) {
    const std::size_t slash = storedName.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        storedName.remove_prefix(slash + 1);
    }
    if (storedName.empty() || storedName == "." || storedName == ".." ||
        storedName.find(':') != std::string_view::npos) {
        return {};
    }
    return std::string(storedName);
}

namespace {

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return lowered;
}

// A DLL of a system name beside a program is loaded before the system's own,
// and the rest run or steer what runs when opened there.
constexpr std::array<std::string_view, 23> kLoadableExtensions = {
    ".dll", ".exe",      ".com",   ".scr",    ".cpl", ".ocx", ".sys", ".drv",
    ".efi", ".manifest", ".local", ".config", ".bat", ".cmd", ".ps1", ".vbs",
    ".js",  ".wsf",      ".msi",   ".msp",    ".lnk", ".url", ".hta",
};

// Windows drops trailing dots and blanks from a name, so "x.dll." is x.dll.
std::string_view WithoutTrailingDotsAndBlanks(std::string_view name) {
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) {
        name.remove_suffix(1);
    }
    return name;
}

// The entries to write, in archive order; each gets its place in result.
struct PlannedEntry {
    std::int64_t index;
    std::string name;
};

std::vector<PlannedEntry> PlanEntries(const platform::ZipReader& archive, UnpackResult& result) {
    std::vector<PlannedEntry> planned;
    const std::int64_t count = archive.entryCount();
    for (std::int64_t index = 0; index < count; ++index) {
        const std::string stored = archive.entryName(index);
        const std::string name = FlattenedEntryName(stored);
        if (name.empty()) {
            // Folder entries are expected; only other names count as skipped.
            if (!stored.empty() && stored.back() != '/' && stored.back() != '\\') {
                result.skipped.push_back(stored);
            }
            continue;
        }
        if (IsLoadableName(name)) {
            result.refused.push_back(name);
            continue;
        }
        planned.push_back({index, name});
    }
    return planned;
}

// A 1 MiB archive must not fill the disk: the stated sizes are checked
// before the first entry is written (the reader holds each entry to its
// stated size while it writes).
void CheckBounds(const platform::ZipReader& archive, const std::vector<PlannedEntry>& planned,
                 const std::string& destDir) {
    std::int64_t total = 0;
    for (const PlannedEntry& entry : planned) {
        const platform::ZipReader::EntrySizes sizes = archive.entrySizes(entry.index);
        if (sizes.unpacked < 0 || sizes.packed < 0) {
            continue;  // unreadable: skipped as damaged when it comes
        }
        if (sizes.unpacked > kEntryMaxExpansion * std::max<std::int64_t>(sizes.packed, 1)) {
            throw BoundError(Bound::EntryExpansion, kEntryMaxExpansion, entry.name);
        }
        total += sizes.unpacked;
        if (total > kUnpackedMaxBytes) {
            throw BoundError(Bound::Unpacked, kUnpackedMaxBytes);
        }
    }
    const std::int64_t room = UsableRoom(destDir);
    if (room >= 0 && total > room) {
        throw BoundError(Bound::FreeRoom, room);
    }
}

}  // namespace

bool IsLoadableName(std::string_view name) {
    const std::string lowered = Lowered(WithoutTrailingDotsAndBlanks(name));
    if (lowered == "qt.conf") {
        return true;
    }
    return std::any_of(kLoadableExtensions.begin(), kLoadableExtensions.end(),
                       [&](std::string_view extension) { return lowered.ends_with(extension); });
}

UnpackResult UnpackArchive(const std::string& archivePath, const std::string& destDir) {
    platform::ZipReader archive(archivePath);
    UnpackResult result;
    const std::vector<PlannedEntry> planned = PlanEntries(archive, result);
    CheckBounds(archive, planned, destDir);
    for (const auto& [index, name] : planned) {
        const std::string stored = archive.entryName(index);
        try {
            archive.extractTo(index, JoinPath(destDir, name));
            result.written.push_back(name);
        } catch (const platform::ZipEntryError&) {
            result.skipped.push_back(stored);
        } catch (const FileError& error) {
            if (name == kDataFileName) {
                throw;
            }
            result.unwritten.push_back({name, error.reason(), error.fault()});
        }
    }
    return result;
}

UnpackResult UnpackUpdate(const std::string& workingDir) {
    const std::string archivePath = JoinPath(workingDir, kArchiveName);
    {
        // An archive the bounds refuse leaves the old data file in place.
        platform::ZipReader archive(archivePath);
        UnpackResult ignored;
        CheckBounds(archive, PlanEntries(archive, ignored), workingDir);
    }
    const std::string dataFile = JoinPath(workingDir, kDataFileName);
    std::error_code error;
    os::Remove(ToOsPath(dataFile), error);
    if (error) {
        throw FileError(ToOsPath(dataFile), Reason{ReasonKind::FileDelete, {error.message()}});
    }
    return UnpackArchive(archivePath, workingDir);
}

}  // namespace quorvane::update
