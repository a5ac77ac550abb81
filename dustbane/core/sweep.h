#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dustbane/core/folder_listing.h"
#include "dustbane/core/masks.h"
#include "dustbane/core/suite_paths.h"
#include "dustbane/core/sweep_view.h"
#include "shared/line_list.h"

// One run of the cleaner: walk every mask of the table below the suite
// folder, counting what matches; delete the files, then remove the folders in
// the order found; save "dir.txt" and "files.txt" in the working directory.
// A preview is the same walk without the rest: it deletes and saves nothing.
//
// A large sweep is a system call or more per file, so on a machine with a
// second core a second thread walks the masks ahead of the sweep's own.
// The walk has no effect but its lists, so the sweep takes each mask's
// result in table order, and counts, refreshes the view and checks Stop as
// one thread walking in order would; what was walked past a stop is let go.
// The files of a long list are deleted on both threads, each taking the
// next of the list; the folders on one, in list order.
//
// Each Start makes its own Sweep, so a stopped sweep that is still unwinding
// never shares its lists or its stop flag with the next one.
namespace quorvane::dustbane {

// The working directory has no folder above it, so there is no suite folder.
class NoSuiteFolderError : public ReasonedError {
public:
    explicit NoSuiteFolderError(const std::string& workingDir);
};

enum class SweepResult { Finished, Stopped };

// A list that could not be saved once everything was deleted; the sweep's
// counts stand all the same.
class ListNotSavedError : public FileError {
public:
    ListNotSavedError(std::string list, const FileError& error)
        : FileError(error.path(), error.fault()), list_(std::move(list)) {}
    // "dir.txt" or "files.txt".
    const std::string& list() const { return list_; }

private:
    std::string list_;
};

// What a sweep would delete, for the user to look over first.
struct SweepPreview {
    struct File {
        OsPath path;
        std::uint64_t size = 0;
    };
    // A mask's folder (in the suite or its store copy) and what was found
    // below it.
    struct Folder {
        OsPath path;
        std::uint64_t files = 0;
        std::uint64_t size = 0;
    };
    std::vector<File> files;      // largest first; equal sizes in the order found
    std::vector<Folder> folders;  // largest first; only those with files found
    std::uint64_t totalSize = 0;
};

class Sweep {
public:
    using Clock = std::chrono::steady_clock;

    // The view is refreshed and its events processed at most once per
    // refreshInterval while walking and deleting (0: after every entry), and
    // always with the final values.
    Sweep(std::filesystem::path workingDir, SweepView& view,
          Clock::duration refreshInterval = std::chrono::milliseconds(40));

    // Throws NoSuiteFolderError before touching anything, and
    // ListNotSavedError when a list cannot be saved (everything is deleted
    // by then, and the counts are complete).
    SweepResult Run();
    // Run in two steps, for a caller that asks the user in between: the walk
    // (found folders are held for the deletes), and the deletes and lists of
    // what it found. A sweep not taken on to RemoveFound deletes and saves
    // nothing; its lists are a preview's (TakePreview).
    SweepResult Find();
    // Throws ListNotSavedError as Run does.
    SweepResult RemoveFound();
    // The walk alone: counts and lists what Run would delete, and deletes
    // and saves nothing. Throws NoSuiteFolderError.
    SweepResult Preview();
    // The preview's lists, taken out of this sweep (once).
    SweepPreview TakePreview();
    // Frees the lists and the walk's records; the counts stay. Freeing a
    // large sweep's lists takes milliseconds, which a caller may rather
    // spend on another thread than the one that ends up destroying it.
    void ReleaseLists();

    // At most this many walked folders are kept open from the walk until
    // their removal (kFoldersHeldFromTheWalk unless set); the rest are
    // opened again to be emptied and removed.
    void HoldAtMost(std::size_t folders) { holdAtMost_ = folders; }

    // Takes effect at the next check point: after the walk of the current
    // mask, or once the files in hand (one per deleting thread) or the
    // current folder are deleted. What stays is always the lists' tail.
    // Safe from another thread than the one running the sweep.
    void RequestStop() { stopRequested_ = true; }
    bool StopRequested() const { return stopRequested_; }

    const std::vector<OsPath>& FileList() const { return fileList_; }
    const std::vector<OsPath>& DirList() const { return dirList_; }
    std::uint64_t FileCount() const { return fileCount_; }
    std::uint64_t TotalSize() const { return totalSize_; }
    // Found entries that could not be deleted; they stay, and stay listed.
    std::uint64_t LeftCount() const { return leftCount_; }
    // Folders that could not be listed (no access, a path too long for the
    // system): what they hold was neither counted nor deleted.
    std::uint64_t UnreadableFolders() const { return unreadableFolders_; }

private:
    // A found folder or link to one: the walked folder that holds it, and
    // its own record when it was walked (WalkedFolder::kNone for a link).
    struct FoundFolder {
        std::size_t folder;
        std::size_t walked;
    };
    // One mask below one base folder, and what its walk found (sweep.cpp).
    struct WalkUnit;
    struct WalkPart;

    // False when stopped.
    bool Walk();
    // Walks a unit's mask folder for entries whose names match its
    // pattern, entering a sub-folder only when its own name matches too.
    // Links are listed, never entered. The folder itself is never listed.
    // False when the walk was given up (see GivesUp): the part is empty.
    bool WalkInto(const WalkUnit& unit, WalkPart& part);
    void ScanFolder(WalkPart& part, std::size_t record, const HeldFolder& parent,
                    const OsPath& folder, std::string_view pattern);
    bool GivesUp(const WalkPart& part) const;
    void GiveUp(WalkPart& part);
    // Counts a walked part and adds its lists to the sweep's, in walk order.
    void Join(WalkPart& part);
    bool HoldOneMore();
    bool RemoveFiles(EntryRemover& remover);
    bool RemoveFolders(EntryRemover& remover);
    bool StoppedAfter(std::size_t i, std::size_t count);
    void SetGauge(int percent);
    void Pace(bool inTurn = true);
    void ShowCounts();
    void SaveLists() const;
    void ReleaseHeld();

    std::filesystem::path workingDir_;
    SweepView& view_;
    Clock::duration refreshInterval_;
    Clock::time_point lastRefresh_;
    static constexpr unsigned kEntriesPerClockRead = 16;
    unsigned paced_ = 0;

    std::vector<OsPath> fileList_;
    std::vector<OsPath> dirList_;
    // Every folder walked, and beside each list entry where it was found,
    // so the deletes go only through the folders the walk saw.
    std::vector<WalkedFolder> folders_;
    std::vector<std::size_t> roots_;  // beside folders_: the mask's folder it lies in
    std::vector<std::size_t> files_;
    std::vector<std::uint64_t> fileSizes_;
    std::vector<FoundFolder> dirs_;
    // A sweep (not a preview) keeps walked folders open for their removal.
    bool removing_ = false;
    std::size_t holdAtMost_ = kFoldersHeldFromTheWalk;
    std::atomic<std::size_t> held_ = 0;
    std::uint64_t fileCount_ = 0;
    std::uint64_t totalSize_ = 0;
    std::uint64_t entries_ = 0;  // files, folders and links found
    std::uint64_t leftCount_ = 0;
    std::uint64_t unreadableFolders_ = 0;
    // The unit the walk stands at, whose counts show while it is walked,
    // and whether the walk is over (done, stopped or failed): the second
    // thread then gives up what it walks.
    std::atomic<std::size_t> walkAt_ = 0;
    const WalkPart* inOrder_ = nullptr;
    std::atomic<bool> walkOver_ = false;
    // What the view last showed: entries found, files and their size.
    std::uint64_t shownEntries_ = 0;
    std::uint64_t shownFiles_ = 0;
    std::uint64_t shownSize_ = 0;
    int gauge_ = -1;
    std::atomic<bool> stopRequested_ = false;
};

// floor(bytes / 1 MiB) and "Mb": 3,145,728 bytes is "3Mb".
std::string SizeText(std::uint64_t bytes);

}  // namespace quorvane::dustbane
