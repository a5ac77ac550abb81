#include "dustbane/core/sweep.h"

#include <algorithm>
#include <system_error>

#include "dustbane/core/masks.h"
#include "dustbane/core/name_pattern.h"
#include "dustbane/core/suite_paths.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"

namespace quorvane::dustbane {
namespace fs = std::filesystem;

namespace {

struct FoundEntry {
    std::string name;  // code page 1251, for matching and order
    fs::path osName;
    fs::file_status status;
    std::uintmax_t size = 0;
};

// The entries of folder whose names match pattern, in listing order. A
// folder that cannot be listed (gone, no access) gives nothing. pace runs for
// every entry listed, so a large folder of other files keeps the window live.
template <typename Pace>
std::vector<FoundEntry> MatchingEntries(const fs::path& folder, std::string_view pattern,
                                        Pace&& pace) {
    std::vector<FoundEntry> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        pace();
        FoundEntry entry;
        entry.osName = it->path().filename();
        entry.name = FromOsPath(entry.osName);
        if (!NameMatches(entry.name, pattern)) {
            continue;
        }
        std::error_code statusError;
        entry.status = it->symlink_status(statusError);
        if (statusError) {
            continue;  // gone since it was listed
        }
        if (fs::is_regular_file(entry.status)) {
            std::error_code sizeError;
            entry.size = it->file_size(sizeError);
            if (sizeError) {
                entry.size = 0;
            }
        }
        found.push_back(std::move(entry));
    }
    std::sort(found.begin(), found.end(), [](const FoundEntry& a, const FoundEntry& b) {
        return NameLessIgnoringCase(a.name, b.name);
    });
    return found;
}

bool LinksToFolder(const fs::path& link) {
    std::error_code error;
    return fs::is_directory(fs::status(link, error));
}

std::vector<std::string> ToLines(const std::vector<fs::path>& paths) {
    std::vector<std::string> lines;
    lines.reserve(paths.size());
    for (const fs::path& path : paths) {
        lines.push_back(FromOsPath(path));
    }
    return lines;
}

}  // namespace

NoSuiteFolderError::NoSuiteFolderError(const std::string& workingDir)
    : std::runtime_error(
          "Nothing was cleaned: the cleaner looks for the suite's modules in the "
          "folder above its working directory, and " +
          workingDir +
          " has none. Start the cleaner from its own folder inside the suite "
          "folder.") {}

Sweep::Sweep(fs::path workingDir, SweepView& view, Clock::duration refreshInterval)
    : workingDir_(std::move(workingDir)),
      view_(view),
      refreshInterval_(refreshInterval),
      lastRefresh_(Clock::now()) {}

SweepResult Sweep::Run() {
    const std::optional<fs::path> base = BaseFolder(workingDir_);
    if (!base) {
        throw NoSuiteFolderError(FromOsPath(workingDir_));
    }

    const auto& masks = CleanupMasks();
    for (int k = 0; k < kMaskCount; ++k) {
        const MaskParts mask = SplitMask(masks[k]);
        if (const std::optional<fs::path> folder = FindMaskFolder(*base, mask.folder)) {
            ScanFolder(*folder, mask.pattern);
        }
        SetGauge(k * 100 / (kMaskCount - 1));
        if (stopRequested_) {
            ShowCounts();
            return SweepResult::Stopped;
        }
    }
    ShowCounts();
    SetGauge(100);

    if (!Remove(fileList_)) {
        return SweepResult::Stopped;
    }
    SetGauge(100);
    if (!Remove(dirList_)) {
        return SweepResult::Stopped;
    }
    SetGauge(100);

    SaveLists();
    return SweepResult::Finished;
}

void Sweep::ScanFolder(const fs::path& folder, std::string_view pattern) {
    for (FoundEntry& entry : MatchingEntries(folder, pattern, [this] { Pace(); })) {
        fs::path path = JoinPath(folder, entry.osName);
        if (IsLink(entry.status)) {
            // Removed as a link, its target untouched. A link to a folder
            // goes with the folders so it is removed as one.
            if (LinksToFolder(path)) {
                dirList_.push_back(std::move(path));
            } else {
                ++fileCount_;
                fileList_.push_back(std::move(path));
            }
        } else if (fs::is_directory(entry.status)) {
            dirList_.push_back(path);
            ScanFolder(path, pattern);
        } else {
            ++fileCount_;
            totalSize_ += entry.size;
            fileList_.push_back(std::move(path));
        }
        EntryDone();
    }
}

// Deletes in list order; what cannot be deleted stays, silently (it still
// stands in the lists). False when stopped.
bool Sweep::Remove(const std::vector<fs::path>& entries) {
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::error_code ignored;
        fs::remove(entries[i], ignored);
        SetGauge(static_cast<int>(static_cast<double>(i) * 100.0 / static_cast<double>(count)));
        Pace();
        if (stopRequested_) {
            return false;
        }
    }
    return true;
}

void Sweep::SetGauge(int percent) {
    if (percent != gauge_) {
        gauge_ = percent;
        view_.ShowGauge(percent);
    }
}

void Sweep::EntryDone() {
    countsChanged_ = true;
    Pace();
}

// Refreshing the window after every entry would make it, not the disk, set
// the speed of a large sweep; a bounded rate keeps it live and the walk fast.
void Sweep::Pace() {
    const Clock::time_point now = Clock::now();
    if (now - lastRefresh_ < refreshInterval_) {
        return;
    }
    ShowCounts();
    view_.ProcessEvents();
    lastRefresh_ = Clock::now();
}

// Only a sweep that counted something changes the labels; one that finds
// nothing leaves those of the last.
void Sweep::ShowCounts() {
    if (countsChanged_) {
        countsChanged_ = false;
        view_.ShowCounts(fileCount_, totalSize_);
    }
}

void Sweep::SaveLists() const {
    SaveLines(FromOsPath(JoinPath(workingDir_, "dir.txt")), ToLines(dirList_));
    SaveLines(FromOsPath(JoinPath(workingDir_, "files.txt")), ToLines(fileList_));
}

std::string SizeText(std::uint64_t bytes) {
    return std::to_string(bytes / 1048576) + "Mb";
}

}  // namespace quorvane::dustbane
