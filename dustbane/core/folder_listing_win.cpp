#include <algorithm>
#include <system_error>

#include "dustbane/core/folder_listing.h"
#include "dustbane/core/name_pattern.h"
#include "dustbane/core/suite_paths.h"
#include "shared/codepage1251.h"

// Windows: the directory search already reports kind and size with each
// entry, which std::filesystem keeps in its entries.
namespace quorvane::dustbane {
namespace fs = std::filesystem;

FolderListing ListMatching(const OsPath& folder, std::string_view pattern,
                           const std::function<void()>& everyEntry) {
    FolderListing listing;
    std::vector<FolderEntry>& found = listing.entries;
    std::error_code error;
    fs::directory_iterator it(fs::path(folder), error);
    if (error) {
        listing.unreadable = error != std::errc::no_such_file_or_directory;
        return listing;
    }
    for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
        everyEntry();
        FolderEntry entry;
        entry.osName = it->path().filename().native();
        entry.name = OsPathText(entry.osName);
        if (!NameMatches(entry.name, pattern)) {
            continue;
        }
        std::error_code statusError;
        const fs::file_status status = it->symlink_status(statusError);
        if (statusError) {
            continue;  // gone since it was listed
        }
        if (IsLink(status)) {
            std::error_code targetError;
            entry.kind = fs::is_directory(it->status(targetError)) ? EntryKind::LinkToFolder
                                                                   : EntryKind::Link;
        } else if (fs::is_directory(status)) {
            entry.kind = EntryKind::Folder;
        } else {
            std::error_code sizeError;
            const std::uintmax_t size = it->file_size(sizeError);
            entry.size = sizeError ? 0 : size;
        }
        found.push_back(std::move(entry));
    }
    std::sort(found.begin(), found.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return NameLessIgnoringCase(a.name, b.name);
    });
    return listing;
}

EntryRemover::~EntryRemover() = default;

bool EntryRemover::RemoveFile(const OsPath& path) {
    std::error_code error;
    fs::remove(path, error);
    return !error;
}

bool EntryRemover::RemoveFolder(const OsPath& path) {
    std::error_code error;
    fs::remove(path, error);
    return !error;
}

}  // namespace quorvane::dustbane
