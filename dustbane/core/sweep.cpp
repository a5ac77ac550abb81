#include "dustbane/core/sweep.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "dustbane/core/folder_listing.h"
#include "dustbane/core/masks.h"
#include "dustbane/core/suite_paths.h"
#include "platform/folder_view.h"
#include "platform/folders.h"
#include "shared/atomic_file.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "shared/os_calls.h"

namespace quorvane::dustbane {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Fewer files go sooner on one thread than a second takes to start.
constexpr std::size_t kFilesForASecondThread = 256;

bool HasASecondCore() {
    return std::thread::hardware_concurrency() > 1;
}

// The sweep's threads can keep every core busy, and a window's thread woken
// then may wait for the scheduler's next tick, milliseconds away, before it
// runs. So each of them offers its core about once a millisecond, reading
// the clock only every so many entries; a yield with no one waiting costs
// next to nothing.
void GiveWay() {
    constexpr unsigned kCallsPerClockRead = 16;
    thread_local unsigned calls = 0;
    thread_local Sweep::Clock::time_point last{};
    if (++calls % kCallsPerClockRead != 0) {
        return;
    }
    const Sweep::Clock::time_point now = Sweep::Clock::now();
    if (now - last >= 1ms) {
        last = now;
        std::this_thread::yield();
    }
}

// One line per path, CR LF after each, as a line list saves them, written
// a buffer at a time: a large list's whole text would be megabytes more to
// hold, and tens of milliseconds to build before its first byte went out.
void WriteList(const fs::path& file, const std::vector<OsPath>& paths) {
    constexpr std::size_t kBufferSize = 16 * 1024;
    AtomicFileWriter writer(file);
    std::string text;
    text.reserve(kBufferSize + 1024);
    for (const OsPath& path : paths) {
        AppendOsPathText(text, path);
        text += "\r\n";
        if (text.size() >= kBufferSize) {
            writer.write(text);
            text.clear();
        }
        GiveWay();
    }
    writer.write(text);
    writer.commit();
}

}  // namespace

NoSuiteFolderError::NoSuiteFolderError(const std::string& workingDir)
    : ReasonedError(Reason{ReasonKind::NoSuiteFolder, {workingDir}}) {}

Sweep::Sweep(fs::path workingDir, SweepView& view, Clock::duration refreshInterval)
    : workingDir_(std::move(workingDir)),
      view_(view),
      refreshInterval_(refreshInterval),
      lastRefresh_(Clock::now()) {}

// One mask below one base folder: the unit the walk is cut into.
struct Sweep::WalkUnit {
    MaskParts mask;
    fs::path base;
    int slot = 0;             // the mask's slot in the table
    bool lastOfSlot = false;  // the mask's last base folder
};

// What the walk of one unit found, its folder indices its own until it is
// joined to the sweep's lists. One thread walks it; while it does, only its
// counts are read by another, so they are single-writer atomics.
struct Sweep::WalkPart {
    enum State { kFree, kTaken, kWalked };
    explicit WalkPart(std::size_t index) : index(index) {}

    bool Take(bool byTheSweepsThread) {
        int free = kFree;
        if (!state.compare_exchange_strong(free, kTaken)) {
            return false;
        }
        paced = byTheSweepsThread;
        pacedInTurn = false;
        return true;
    }
    static void Add(std::atomic<std::uint64_t>& counter, std::uint64_t value) {
        counter.store(counter.load(std::memory_order_relaxed) + value, std::memory_order_relaxed);
    }
    // Empty, for a walk given up or once joined.
    void Clear() {
        std::vector<WalkedFolder>().swap(folders);
        std::vector<OsPath>().swap(fileList);
        std::vector<OsPath>().swap(dirList);
        std::vector<std::size_t>().swap(files);
        std::vector<std::uint64_t>().swap(fileSizes);
        std::vector<FoundFolder>().swap(dirs);
        unreadable = 0;
        held = 0;
        entries = 0;
        fileCount = 0;
        totalSize = 0;
    }

    const std::size_t index;
    std::atomic<int> state = kFree;
    bool paced = false;  // walked by the sweep's own thread, which refreshes the view
    bool pacedInTurn = false;
    std::size_t held = 0;
    std::atomic<std::uint64_t> entries = 0;
    std::atomic<std::uint64_t> fileCount = 0;
    std::atomic<std::uint64_t> totalSize = 0;
    std::uint64_t unreadable = 0;
    std::vector<WalkedFolder> folders;  // [0] is the mask's folder
    std::vector<OsPath> fileList;
    std::vector<OsPath> dirList;
    std::vector<std::size_t> files;
    std::vector<std::uint64_t> fileSizes;
    std::vector<FoundFolder> dirs;
};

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
        if (os::TypeOf(*copy, error) == fs::file_type::directory) {
            bases.push_back(std::move(*copy));
        }
    }
    std::vector<WalkUnit> units;
    std::vector<std::unique_ptr<WalkPart>> parts;
    const auto& masks = CleanupMasks();
    for (int k = 0; k < kMaskCount; ++k) {
        const MaskParts mask = SplitMask(masks[k]);
        for (std::size_t b = 0; b < bases.size(); ++b) {
            units.push_back({mask, bases[b], k, b + 1 == bases.size()});
            parts.push_back(std::make_unique<WalkPart>(parts.size()));
        }
    }

    // The second thread takes the first unit nobody has taken, again and
    // again; it gives up a unit past the one the sweep stands at once Stop
    // is pressed, as the sweep will not get that far.
    std::mutex mutex;
    std::condition_variable walked;
    const auto finish = [&](WalkPart& part, bool whole) {
        {
            const std::lock_guard lock(mutex);
            part.state = whole ? WalkPart::kWalked : WalkPart::kFree;
        }
        walked.notify_all();
    };
    walkOver_ = false;
    walkAt_ = 0;
    struct Ahead {
        std::atomic<bool>& over;
        std::thread thread;
        ~Ahead() {
            over = true;
            if (thread.joinable()) {
                thread.join();
            }
        }
    } ahead{walkOver_, {}};
    if (HasASecondCore()) {
        ahead.thread = std::thread([&] {
            for (std::size_t u = 1; u < units.size() && !walkOver_ && !stopRequested_; ++u) {
                if (!parts[u]->Take(false)) {
                    continue;
                }
                bool whole = false;
                try {
                    whole = WalkInto(units[u], *parts[u]);
                } catch (...) {
                    // Left to the sweep's thread, which meets the same error
                    // in its own walk of this unit and reports it.
                    GiveUp(*parts[u]);
                    finish(*parts[u], false);
                    return;
                }
                finish(*parts[u], whole);
            }
        });
    }

    // The sweep's own thread: each unit in turn, walked here unless the
    // other thread has it; meanwhile it walks the next free unit, or waits.
    const Clock::duration slice = std::max<Clock::duration>(refreshInterval_, 1ms);
    for (std::size_t next = 0; next < units.size();) {
        WalkPart& part = *parts[next];
        walkAt_ = next;
        inOrder_ = &part;
        if (part.Take(true)) {
            WalkInto(units[next], part);  // the unit it stands at is never given up
            part.state = WalkPart::kWalked;
        } else if (part.state.load(std::memory_order_acquire) != WalkPart::kWalked) {
            WalkPart* later = nullptr;
            for (std::size_t u = next + 1; u < units.size() && !stopRequested_ && !later; ++u) {
                if (parts[u]->Take(true)) {
                    later = parts[u].get();
                }
            }
            if (later != nullptr) {
                finish(*later, WalkInto(units[later->index], *later));
            } else {
                std::unique_lock lock(mutex);
                walked.wait_for(lock, slice, [&] { return part.state != WalkPart::kTaken; });
                lock.unlock();
                ShowCounts();
            }
            continue;
        }
        inOrder_ = nullptr;
        // Walked out of turn, what it found is shown now, as if in turn.
        const bool unseen = part.entries > 0 && !part.pacedInTurn;
        Join(part);
        if (unseen) {
            Pace();
        }
        const WalkUnit& unit = units[next];
        if (unit.lastOfSlot) {
            SetGauge(unit.slot * 100 / (kMaskCount - 1));
            if (stopRequested_) {
                ShowCounts();
                return false;
            }
        }
        ++next;
    }
    ShowCounts();
    SetGauge(100);
    return true;
}

SweepResult Sweep::Run() {
    const SweepResult found = Find();
    return found == SweepResult::Finished ? RemoveFound() : found;
}

SweepResult Sweep::Find() {
    removing_ = true;
    bool walked = false;
    try {
        walked = Walk();
    } catch (...) {
        ReleaseHeld();
        throw;
    }
    if (!walked) {
        ReleaseHeld();
        return SweepResult::Stopped;
    }
    return SweepResult::Finished;
}

SweepResult Sweep::RemoveFound() {
    // Whichever way the deletes end, the folders the walk held are let go.
    struct Release {
        Sweep& sweep;
        ~Release() { sweep.ReleaseHeld(); }
    } release{*this};
    EntryRemover remover(folders_);
    if (!RemoveFiles(remover)) {
        return SweepResult::Stopped;
    }
    SetGauge(100);
    if (!RemoveFolders(remover)) {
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
        GiveWay();  // a gather in size order: milliseconds for a large list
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
        GiveWay();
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

// The mask's own folder is walked and never listed, so it is never removed.
bool Sweep::WalkInto(const WalkUnit& unit, WalkPart& part) {
    if (const std::optional<fs::path> folder = FindMaskFolder(unit.base, unit.mask.folder)) {
        part.folders.push_back({WalkedFolder::kNone, folder->native(), std::nullopt, {}});
        ScanFolder(part, 0, HeldFolder(), folder->native(), unit.mask.pattern);
    }
    if (GivesUp(part)) {
        GiveUp(part);
        return false;
    }
    return true;
}

void Sweep::GiveUp(WalkPart& part) {
    held_ -= part.held;
    part.Clear();
}

// A unit the sweep stands at is walked to its end, as Stop takes effect
// only once a mask is walked; one past it is not needed after a stop.
bool Sweep::GivesUp(const WalkPart& part) const {
    return walkOver_ || (stopRequested_ && part.index > walkAt_);
}

void Sweep::ScanFolder(WalkPart& part, std::size_t record, const HeldFolder& parent,
                       const OsPath& folder, std::string_view pattern) {
    const std::size_t above = part.folders[record].parent;
    const std::optional<FolderId> aboveId =
        above == WalkedFolder::kNone ? std::nullopt : part.folders[above].id;
    const std::function<void()> everyEntry = [this, &part] {
        GiveWay();
        if (part.paced) {
            const bool inTurn = part.index == walkAt_;
            part.pacedInTurn = part.pacedInTurn || inTurn;
            Pace(inTurn);
        }
    };
    FolderListing listing = ListMatching(parent, aboveId, part.folders[record].name, folder,
                                         pattern, everyEntry, removing_);
    if (listing.unreadable) {
        ++part.unreadable;
    }
    part.folders[record].id = listing.id;
    for (FolderEntry& entry : listing.entries) {
        if (GivesUp(part)) {
            return;
        }
        OsPath path = JoinPath(folder, entry.osName);
        switch (entry.kind) {
            case EntryKind::Folder:
                part.folders.push_back({record, std::move(entry.osName), std::nullopt, {}});
                part.dirList.push_back(path);
                part.dirs.push_back({record, part.folders.size() - 1});
                WalkPart::Add(part.entries, 1);
                ScanFolder(part, part.folders.size() - 1, listing.folder, path, pattern);
                break;
            case EntryKind::LinkToFolder:
                // Listed with the folders, removed as a link, never entered.
                part.dirList.push_back(std::move(path));
                part.dirs.push_back({record, WalkedFolder::kNone});
                WalkPart::Add(part.entries, 1);
                break;
            case EntryKind::File:
            case EntryKind::Link:
                part.fileList.push_back(std::move(path));
                part.files.push_back(record);
                part.fileSizes.push_back(entry.size);
                WalkPart::Add(part.totalSize, entry.size);
                WalkPart::Add(part.fileCount, 1);
                WalkPart::Add(part.entries, 1);
                break;
        }
        everyEntry();
    }
    // Kept for the deletes: the folder is then not opened again, and stays
    // the one listed. Past the bound the removal reaches a folder again
    // from the nearest held one above it, or from its mask's folder.
    if (removing_ && listing.folder.held() && HoldOneMore()) {
        part.folders[record].held = std::move(listing.folder);
        ++part.held;
    }
}

bool Sweep::HoldOneMore() {
    std::size_t held = held_;
    while (held < holdAtMost_) {
        if (held_.compare_exchange_weak(held, held + 1)) {
            return true;
        }
    }
    return false;
}

void Sweep::Join(WalkPart& part) {
    entries_ += part.entries;
    fileCount_ += part.fileCount;
    totalSize_ += part.totalSize;
    unreadableFolders_ += part.unreadable;
    const std::size_t offset = folders_.size();
    const auto global = [offset](std::size_t index) {
        return index == WalkedFolder::kNone ? index : index + offset;
    };
    for (WalkedFolder& folder : part.folders) {
        folder.parent = global(folder.parent);
        folders_.push_back(std::move(folder));
        roots_.push_back(offset);
    }
    for (const std::size_t folder : part.files) {
        files_.push_back(folder + offset);
    }
    for (const FoundFolder& found : part.dirs) {
        dirs_.push_back({found.folder + offset, global(found.walked)});
    }
    fileList_.insert(fileList_.end(), std::make_move_iterator(part.fileList.begin()),
                     std::make_move_iterator(part.fileList.end()));
    dirList_.insert(dirList_.end(), std::make_move_iterator(part.dirList.begin()),
                    std::make_move_iterator(part.dirList.end()));
    fileSizes_.insert(fileSizes_.end(), part.fileSizes.begin(), part.fileSizes.end());
    part.Clear();
}

// The files, on two threads where there are two cores, each taking the
// next file of the list: Stop, which each notices once the file in its
// hands is done, still leaves the list's tail, as it does on one thread.
// What cannot be deleted stays (it still stands in the lists) and is
// counted. Only this thread refreshes the view. False when stopped.
bool Sweep::RemoveFiles(EntryRemover& remover) {
    const std::size_t count = fileList_.size();
    std::atomic<std::size_t> next = 0;
    std::atomic<std::uint64_t> leftAside = 0;
    std::exception_ptr failure;
    std::jthread aside;  // joined on the way out, a throw included
    if (HasASecondCore() && count >= kFilesForASecondThread) {
        aside = std::jthread([&] {
            try {
                EntryRemover own(folders_);
                for (std::size_t i = 0; !stopRequested_ && (i = next++) < count;) {
                    if (!own.RemoveFile(files_[i], fileList_[i])) {
                        ++leftAside;
                    }
                    GiveWay();
                }
            } catch (...) {
                failure = std::current_exception();
            }
        });
    }
    for (std::size_t i = 0; (i = next++) < count;) {
        if (!remover.RemoveFile(files_[i], fileList_[i])) {
            ++leftCount_;
        }
        if (StoppedAfter(i, count)) {
            break;
        }
    }
    if (aside.joinable()) {
        aside.join();
    }
    leftCount_ += leftAside;
    if (failure) {
        std::rethrow_exception(failure);
    }
    return !stopRequested_;
}

// The folders, one after another in list order: a folder listed before the
// folders below it is tried while they are still there, and stays. False
// when stopped.
bool Sweep::RemoveFolders(EntryRemover& remover) {
    const std::size_t count = dirList_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!remover.RemoveFolder(dirs_[i].folder, dirList_[i], dirs_[i].walked)) {
            ++leftCount_;
        }
        if (StoppedAfter(i, count)) {
            return false;
        }
    }
    return true;
}

// After each delete, entry i of count: the gauge, the view, and Stop.
bool Sweep::StoppedAfter(std::size_t i, std::size_t count) {
    GiveWay();
    SetGauge(static_cast<int>(static_cast<double>(i) * 100.0 / static_cast<double>(count)));
    Pace();
    return stopRequested_;
}

void Sweep::SetGauge(int percent) {
    if (percent != gauge_) {
        gauge_ = percent;
        view_.ShowGauge(percent);
    }
}

// Refreshing the window after every entry would make it, not the disk, set
// the speed of a large sweep; a bounded rate keeps it live and the walk fast.
// The view handles its events only in turn: while the walk stands at the
// unit walked, and in the deletes, as a walk on one thread would.
void Sweep::Pace(bool inTurn) {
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
    if (inTurn) {
        view_.ProcessEvents();
    }
    lastRefresh_ = Clock::now();
}

// Only a sweep that found something changes the labels; one that finds
// nothing leaves those of the last. The unit being walked in turn counts as
// it goes.
void Sweep::ShowCounts() {
    std::uint64_t entries = entries_;
    std::uint64_t files = fileCount_;
    std::uint64_t size = totalSize_;
    if (inOrder_ != nullptr) {
        entries += inOrder_->entries.load(std::memory_order_relaxed);
        files += inOrder_->fileCount.load(std::memory_order_relaxed);
        size += inOrder_->totalSize.load(std::memory_order_relaxed);
    }
    if (entries != shownEntries_ || files != shownFiles_ || size != shownSize_) {
        shownEntries_ = entries;
        shownFiles_ = files;
        shownSize_ = size;
        view_.ShowCounts(files, size);
    }
}

// The lists are the cleaner's own files and go where the user's view of its
// folder keeps them. Each is written in one pass.
void Sweep::SaveLists() const {
    const platform::FolderView own{workingDir_, platform::SaveStore(workingDir_), {}};
    for (const auto& [name, list] : {std::pair{"dir.txt", &dirList_}, {"files.txt", &fileList_}}) {
        try {
            WriteList(own.savePath(name), *list);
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
