#include "dustbane/core/sweep.h"

#include <algorithm>
#include <map>
#include <utility>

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

// One line per path, CR LF after each, as a line list saves them.
std::string ListText(const std::vector<OsPath>& paths) {
    std::size_t size = 0;
    for (const OsPath& path : paths) {
        size += path.size() + 2;  // code page 1251 never takes more units
    }
    std::string text;
    text.reserve(size);
    for (const OsPath& path : paths) {
        AppendOsPathText(text, path);
        text += "\r\n";
    }
    return text;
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

// The walk of every mask, below the suite folder and, under Program Files,
// below the user's VirtualStore copy of it: what the folder refused the
// modules went there.
bool Sweep::Walk() {
    const std::optional<fs::path> base = BaseFolder(workingDir_);
    if (!base) {
        throw NoSuiteFolderError(FromOsPath(workingDir_));
    }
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
            WalkMask(suite, mask);
        }
        SetGauge(k * 100 / (kMaskCount - 1));
        if (stopRequested_) {
            ShowCounts();
            return false;
        }
    }
    ShowCounts();
    SetGauge(100);
    return true;
}

SweepResult Sweep::Run() {
    removing_ = true;
    // Whichever way the run ends, the folders it held are let go.
    struct Release {
        Sweep& sweep;
        ~Release() { sweep.ReleaseHeld(); }
    } release{*this};
    if (!Walk()) {
        return SweepResult::Stopped;
    }
    EntryRemover remover(folders_);
    if (!Remove(fileList_.size(),
                [&](std::size_t i) { return remover.RemoveFile(files_[i], fileList_[i]); })) {
        return SweepResult::Stopped;
    }
    SetGauge(100);
    if (!Remove(dirList_.size(), [&](std::size_t i) {
            return remover.RemoveFolder(dirs_[i].folder, dirList_[i], dirs_[i].walked);
        })) {
        return SweepResult::Stopped;
    }
    SetGauge(100);

    SaveLists();
    return SweepResult::Finished;
}

SweepResult Sweep::Preview() {
    return Walk() ? SweepResult::Finished : SweepResult::Stopped;
}

SweepPreview Sweep::TakePreview() {
    SweepPreview preview;
    preview.totalSize = totalSize_;

    std::vector<std::size_t> order(fileList_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return fileSizes_[a] > fileSizes_[b]; });
    preview.files.reserve(order.size());
    for (const std::size_t i : order) {
        preview.files.push_back({std::move(fileList_[i]), fileSizes_[i]});
    }

    // Two masks may name one folder ("Pandrik\*.sg", "Pandrik\*.lst"): one row.
    std::map<OsPath, std::size_t> rowOf;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const OsPath& root = folders_[roots_[files_[i]]].name;
        const auto [at, added] = rowOf.try_emplace(root, preview.folders.size());
        if (added) {
            preview.folders.push_back({root, 0, 0});
        }
        SweepPreview::Folder& folder = preview.folders[at->second];
        ++folder.files;
        folder.size += fileSizes_[i];
    }
    std::stable_sort(preview.folders.begin(), preview.folders.end(),
                     [](const SweepPreview::Folder& a, const SweepPreview::Folder& b) {
                         return a.size > b.size;
                     });
    fileList_.clear();
    fileSizes_.clear();
    files_.clear();
    return preview;
}

// One mask below one root folder: the mask's own folder is walked and never
// listed, so it is never removed.
void Sweep::WalkMask(const fs::path& root, const MaskParts& mask) {
    if (const std::optional<fs::path> folder = FindMaskFolder(root, mask.folder)) {
        ScanFolder(folder->native(), mask.pattern);
    }
}

void Sweep::ScanFolder(const OsPath& folder, std::string_view pattern) {
    folders_.push_back({WalkedFolder::kNone, folder, std::nullopt, {}});
    roots_.push_back(folders_.size() - 1);
    ScanFolder(folders_.size() - 1, HeldFolder(), folder, pattern);
}

void Sweep::ScanFolder(std::size_t record, const HeldFolder& parent, const OsPath& folder,
                       std::string_view pattern) {
    const std::size_t above = folders_[record].parent;
    const std::optional<FolderId> aboveId =
        above == WalkedFolder::kNone ? std::nullopt : folders_[above].id;
    FolderListing listing = ListMatching(parent, aboveId, folders_[record].name, folder, pattern,
                                         [this] { Pace(); }, removing_);
    if (listing.unreadable) {
        ++unreadableFolders_;
    }
    folders_[record].id = listing.id;
    const std::size_t root = roots_[record];
    for (FolderEntry& entry : listing.entries) {
        OsPath path = JoinPath(folder, entry.osName);
        switch (entry.kind) {
            case EntryKind::Folder:
                folders_.push_back({record, std::move(entry.osName), std::nullopt, {}});
                roots_.push_back(root);
                dirList_.push_back(path);
                dirs_.push_back({record, folders_.size() - 1});
                ScanFolder(folders_.size() - 1, listing.folder, path, pattern);
                break;
            case EntryKind::LinkToFolder:
                // Listed with the folders, removed as a link, never entered.
                dirList_.push_back(std::move(path));
                dirs_.push_back({record, WalkedFolder::kNone});
                break;
            case EntryKind::File:
            case EntryKind::Link:
                ++fileCount_;
                totalSize_ += entry.size;
                fileList_.push_back(std::move(path));
                files_.push_back(record);
                fileSizes_.push_back(entry.size);
                break;
        }
        EntryDone();
    }
    // Kept for the deletes: the folder is then not opened again, and stays
    // the one listed. Past the bound the removal reaches a folder again
    // from the nearest held one above it, or from its mask's folder.
    if (removing_ && listing.folder.held() && held_ < holdAtMost_) {
        folders_[record].held = std::move(listing.folder);
        ++held_;
    }
}

// Deletes in list order; what cannot be deleted stays (it still stands in
// the lists) and is counted. False when stopped.
template <typename RemoveOne>
bool Sweep::Remove(std::size_t count, RemoveOne removeOne) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!removeOne(i)) {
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
    // The clock is read every so many entries: once per entry it cost a
    // walk of small files a few per cent, for refreshes tens of
    // milliseconds apart.
    if (refreshInterval_ > Clock::duration::zero() && ++paced_ % kEntriesPerClockRead != 0) {
        return;
    }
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
// folder keeps them. Each is written in one pass from one buffer.
void Sweep::SaveLists() const {
    const platform::FolderView own{workingDir_, platform::SaveStore(workingDir_), {}};
    for (const auto& [name, list] : {std::pair{"dir.txt", &dirList_}, {"files.txt", &fileList_}}) {
        try {
            WriteWholeFileAtomically(own.savePath(name), ListText(*list));
        } catch (const FileError& error) {
            throw ListNotSavedError(name, error);
        }
    }
}

void Sweep::ReleaseLists() {
    ReleaseHeld();
    std::vector<OsPath>().swap(fileList_);
    std::vector<OsPath>().swap(dirList_);
    std::vector<WalkedFolder>().swap(folders_);
    std::vector<std::size_t>().swap(roots_);
    std::vector<std::size_t>().swap(files_);
    std::vector<std::uint64_t>().swap(fileSizes_);
    std::vector<FoundFolder>().swap(dirs_);
}

void Sweep::ReleaseHeld() {
    for (WalkedFolder& folder : folders_) {
        folder.held = HeldFolder();
    }
    held_ = 0;
}

std::string SizeText(std::uint64_t bytes) {
    return std::to_string(bytes / 1048576) + "Mb";
}

}  // namespace quorvane::dustbane
