#pragma once

#include "shared/line_list.h"

#include <filesystem>
#include <optional>
#include <string>

// A file that is there but cannot be read (no permission, a read error, too
// large to hold) is never saved over: what it holds was not loaded, and a
// save would replace the user's settings, log or switches with defaults.
// Its owner holds it for the run, keeps a copy beside it as "<name>.bad"
// where one can still be made, and tells the user once.
namespace quorvane::timekeep {

struct UnreadableFile {
    std::filesystem::path path;
    std::string reason;     // why it could not be read
    bool copyKept = false;  // path + ".bad" holds a copy
    Reason why;             // reason's kind and arguments, for the window

    std::string name() const;  // without its folder
};

// The whole file as lines; nullopt when it is missing or cannot be read,
// and in the second case `unreadable` says which and why.
std::optional<LineList> LoadLinesUnlessUnreadable(const std::filesystem::path& path,
                                                  std::optional<UnreadableFile>& unreadable);

// Copies the file to path + ".bad", replacing an older copy in one step.
// False when no copy could be made.
bool KeepCopyAside(const std::filesystem::path& path);

}  // namespace quorvane::timekeep
