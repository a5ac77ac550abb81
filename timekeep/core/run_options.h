#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "timekeep/core/unreadable_file.h"

// Two choices for a schedule that runs unattended. Both are off unless the
// user turns them on, so the schedule keeps the suite's original behaviour.
// They are kept in a file of their own beside settings.set, which keeps its
// sixteen lines for the programs that read it.
namespace quorvane::timekeep {

struct RunOptions {
    // A module that ended without finishing its project counts as free
    // again. Off by default: a module that hands its work to another process
    // and ends would otherwise be started a second time.
    bool restartEndedModules = false;
    // A run missed while the computer was off or asleep is started once, at
    // the next tick. Off by default: the timetable stays the suite's.
    bool catchUpMissedRuns = false;
};

// Line by line: 0 start a module again ("1" on), 1 catch up missed runs
// ("1" on). A missing file changes nothing; a short one is applied as far
// as it goes, the rest staying as it was. A file that is there but cannot be
// read changes nothing either and is returned, never to be saved over.
std::optional<UnreadableFile> LoadRunOptions(RunOptions& options,
                                             const std::filesystem::path& path);

// Writes the whole file, replaced in one step. Throws FileError.
void SaveRunOptions(const RunOptions& options, const std::filesystem::path& path);

}  // namespace quorvane::timekeep
