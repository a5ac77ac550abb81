#include "dustbane/core/sweep.h"

#include "dustbane/core/folder_listing.h"
#include "dustbane/core/masks.h"
#include "dustbane/core/suite_paths.h"
#include "platform/folder_view.h"
#include "platform/folders.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"

namespace quorvane::dustbane {
namespace fs = std::filesystem;

namespace {

std::vector<std::string> ToLines(const std::vector<OsPath>& paths) {
    std::vector<std::string> lines;
    lines.reserve(paths.size());
    for (const OsPath& path : paths) {
        lines.push_back(OsPathText(path));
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

    // Under Program Files the modules' files lie in two places: what the
    // folder refused them went to the user's VirtualStore copy of it.
    std::vector<fs::path> bases{*base};
    if (std::optional<fs::path> copy = platform::VirtualStoreCopy(*base)) {
        std::error_code error;
        if (fs::is_directory(*copy, error)) {
            bases.push_back(std::move(*copy));
        }
    }
    const auto& masks = CleanupMasks();
    for (int k = 0; k < kMaskCount; ++k) {
        const MaskParts mask = SplitMask(masks[k]);
        for (const fs::path& suite : bases) {
            if (const std::optional<fs::path> folder = FindMaskFolder(suite, mask.folder)) {
                ScanFolder(folder->native(), mask.pattern);
            }
        }
        SetGauge(k * 100 / (kMaskCount - 1));
        if (stopRequested_) {
            ShowCounts();
            return SweepResult::Stopped;
        }
    }
    ShowCounts();
    SetGauge(100);

    EntryRemover remover;
    if (!Remove(fileList_, [&](const OsPath& path) { return remover.RemoveFile(path); })) {
        return SweepResult::Stopped;
    }
    SetGauge(100);
    if (!Remove(dirList_, [&](const OsPath& path) { return remover.RemoveFolder(path); })) {
        return SweepResult::Stopped;
    }
    SetGauge(100);

    SaveLists();
    return SweepResult::Finished;
}

void Sweep::ScanFolder(const OsPath& folder, std::string_view pattern) {
    FolderListing listing = ListMatching(folder, pattern, [this] { Pace(); });
    if (listing.unreadable) {
        ++unreadableFolders_;
    }
    for (FolderEntry& entry : listing.entries) {
        OsPath path = JoinPath(folder, entry.osName);
        switch (entry.kind) {
            case EntryKind::Folder:
                dirList_.push_back(path);
                ScanFolder(path, pattern);
                break;
            case EntryKind::LinkToFolder:
                // Listed with the folders, removed as a link, never entered.
                dirList_.push_back(std::move(path));
                break;
            case EntryKind::File:
            case EntryKind::Link:
                ++fileCount_;
                totalSize_ += entry.size;
                fileList_.push_back(std::move(path));
                break;
        }
        EntryDone();
    }
}

// Deletes in list order; what cannot be deleted stays (it still stands in
// the lists) and is counted. False when stopped.
template <typename RemoveOne>
bool Sweep::Remove(const std::vector<OsPath>& entries, RemoveOne removeOne) {
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!removeOne(entries[i])) {
            ++leftCount_;
        }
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

// The lists are the cleaner's own files and go where the user's view of its
// folder keeps them.
void Sweep::SaveLists() const {
    const platform::FolderView own{
        platform::FolderText(workingDir_), platform::VirtualStoreCopyText(workingDir_), {}};
    SaveLines(own.savePath("dir.txt"), ToLines(dirList_));
    SaveLines(own.savePath("files.txt"), ToLines(fileList_));
}

std::string SizeText(std::uint64_t bytes) {
    return std::to_string(bytes / 1048576) + "Mb";
}

}  // namespace quorvane::dustbane
