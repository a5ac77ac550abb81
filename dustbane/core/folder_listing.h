#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dustbane/core/suite_paths.h"

// The operating system's side of a sweep: listing a folder by name pattern
// and removing what was found. One implementation per OS. Removal goes
// through folders held open since they were checked, so neither a folder
// swapped for a link nor a large tree's repeated path walks get in the way.
namespace quorvane::dustbane {

enum class EntryKind {
    File,
    Folder,
    Link,          // a symbolic link, junction or other reparse point
    LinkToFolder,  // the same, pointing at a folder
};

struct FolderEntry {
    OsPath osName;
    std::string name;  // code page 1251
    EntryKind kind = EntryKind::File;
    std::uint64_t size = 0;  // files only; links count nothing
};

// What tells one folder from another on the machine (the file system's own
// number for it on its volume), so a folder swapped for another folder or
// for a link between the walk and the delete is noticed.
struct FolderId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FolderId&) const = default;
};

// A folder held open (a descriptor, or a HANDLE); closed when the object goes.
class HeldFolder {
public:
    static constexpr std::intptr_t kNone = -1;  // also INVALID_HANDLE_VALUE

    HeldFolder() = default;
    explicit HeldFolder(std::intptr_t value) : value_(value) {}
    HeldFolder(HeldFolder&& other) noexcept : value_(std::exchange(other.value_, kNone)) {}
    HeldFolder& operator=(HeldFolder&& other) noexcept {
        if (this != &other) {
            Close();
            value_ = std::exchange(other.value_, kNone);
        }
        return *this;
    }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    ~HeldFolder() { Close(); }

    bool held() const { return value_ != kNone; }
    std::intptr_t get() const { return value_; }

private:
    void Close();
    std::intptr_t value_ = kNone;
};

struct FolderListing {
    std::vector<FolderEntry> entries;
    // The folder exists but could not be listed (no access, a path longer
    // than the system allows): whatever it holds stays unseen.
    bool unreadable = false;
    // The folder as it was opened for the listing; none when it was not.
    std::optional<FolderId> id;
    // The folder itself, still open, so its sub-folders are opened relative
    // to it instead of by their full names (where the system allows).
    HeldFolder folder;
};

// The entries of a folder whose names match pattern (see NameMatches), in
// the order a case-insensitive listing gives them. The folder is `name` in
// the held folder `parent`, whose id the walk took as parentId, or, with no
// parent held, the full name `fullName`; fullName always names it.
// everyEntry runs once per entry listed, matching or not. A folder that is
// gone, or is a link by now, gives nothing: the folder itself is opened
// without following a link. With toRemove, a folder below a held parent is
// opened so that it can be removed through the handle the listing keeps
// (where that spares an open, and the user may delete it).
FolderListing ListMatching(const HeldFolder& parent, const std::optional<FolderId>& parentId,
                           const OsPath& name, const OsPath& fullName, std::string_view pattern,
                           const std::function<void()>& everyEntry, bool toRemove = false);

// How many walked folders a sweep keeps open from their listing until they
// are removed, where opening a folder again is dear (0 where it is cheap).
// Bounded, as a large tree would otherwise hold a handle per folder.
extern const std::size_t kFoldersHeldFromTheWalk;

// True for a folder that is not a link (symbolic link, junction or other
// reparse point) itself.
bool IsRealFolder(const std::filesystem::path& path);

// A folder the walk listed: a mask's own folder (no parent; its name is its
// full name) or a sub-folder, by its name in its parent.
struct WalkedFolder {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t parent = kNone;
    OsPath name;
    std::optional<FolderId> id;  // none when it could not be listed
    // The folder as the walk listed it, still open (see
    // kFoldersHeldFromTheWalk): it can be neither renamed nor removed by
    // others meanwhile, so its entries go through it with no further check,
    // and it is removed through it where the system allows.
    HeldFolder held;
};

// Removes found entries of walked folders. An entry's folder is the one the
// walk holds, or is reached from the nearest held folder above it (or its
// mask's folder) down, one folder at a time, never through a link, and
// each folder on the way must still be the one the walk listed; otherwise
// the entry stays. Each call is true when the entry is gone (removed, or
// removed by someone else), false when it stays. A link is removed as a
// link; a folder only when empty. Entries of one folder usually come one
// after another, so the folders on the way stay open between calls; a
// folder moved away while held open is still the one the walk listed.
class EntryRemover {
public:
    // A held folder's handle is closed when the folder is removed, or
    // fails to be.
    explicit EntryRemover(std::vector<WalkedFolder>& folders) : folders_(folders) {}
    ~EntryRemover();
    EntryRemover(const EntryRemover&) = delete;
    EntryRemover& operator=(const EntryRemover&) = delete;

    // path is the entry's full name in the walked folder `folder`.
    bool RemoveFile(std::size_t folder, const OsPath& path);
    // walked: the entry's own record when the walk listed it as a folder,
    // WalkedFolder::kNone for a link to a folder.
    bool RemoveFolder(std::size_t folder, const OsPath& path, std::size_t walked);

private:
    enum class Reach { Open, Gone, Changed };
    Reach ReachFolder(std::size_t folder);
    // The walked folders down to `folder` from below the nearest held one
    // above it (`base`, its record) or, with none held, from the mask's
    // folder (`base` kNone); the folders open beyond the part of it already
    // open are closed, and that part's length is returned.
    std::vector<std::size_t> WayTo(std::size_t folder, std::size_t& kept, std::size_t& base);
    void CloseFrom(std::size_t depth);
    // The handle of the folder last reached.
    std::intptr_t Reached() const;

    std::vector<WalkedFolder>& folders_;
    // The folders on the way to the last one reached, below the held folder
    // it started from: record and open handle (a descriptor, or a HANDLE).
    std::vector<std::pair<std::size_t, std::intptr_t>> open_;
    std::size_t reached_ = WalkedFolder::kNone;
};

}  // namespace quorvane::dustbane
