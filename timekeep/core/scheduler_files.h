#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder_view.h"
#include "shared/line_list.h"

namespace quorvane::timekeep {

// A held file's path for saving (SchedulerFiles::hold): the one refusal of
// its save. The saves that leave such a file quietly as it is catch it.
class HeldFileError : public FileError {
public:
    using FileError::FileError;
};

// The names of the files a run may hold (SchedulerFiles::hold).
namespace filename {
inline constexpr const char* kChecks = "check.txt";
inline constexpr const char* kLastStarts = "laststart.txt";
inline constexpr const char* kRuleStates = "rulestate.txt";
inline constexpr const char* kLog = "stat.txt";
inline constexpr const char* kSettings = "settings.set";
inline constexpr const char* kSecureMail = "securemail.set";
inline constexpr const char* kRunOptions = "options.set";
inline constexpr const char* kStartAgain = "startagain.txt";
inline constexpr const char* kRecipients = "emproject.txt";
}  // namespace filename

// Where the scheduler's files lie: its own folder, which the program makes
// its working directory at start. An empty folder means the working
// directory itself; tests give a temporary folder instead.
//
// Where the folder refuses this user (the suite under Program Files), the
// files are seen as the suite's 32-bit modules see theirs: merged with the
// user's VirtualStore copy of the folder, file by file (platform::FolderView).
// The accessors give where a file is read; forSaving() gives the same files
// where they are saved.
//
// Paths are in the system's own form, so a store in a profile named outside
// code page 1251 is reached whole.
struct SchedulerFiles {
    std::filesystem::path dir;
    std::filesystem::path store{};  // the store copy of dir; empty when not virtualized
    std::function<bool(const std::filesystem::path& folder)> takesNewFiles{};  // tests only
    bool saving = false;
    // The names held in this run, shared by every copy (see hold()).
    std::shared_ptr<std::set<std::string, std::less<>>> heldNames =
        std::make_shared<std::set<std::string, std::less<>>>();

    // The files of the same folder, each where it is saved.
    SchedulerFiles forSaving() const;
    // The same folder for a new run of the program: nothing held.
    SchedulerFiles newRun() const;
    // A file that was there but could not be read is held by its name for
    // the rest of the run: never saved, in the folder or in the store, and
    // never copied into the store, where the copy would hide the real file
    // for good. Its path for saving throws HeldFileError.
    void hold(std::string_view name) const;
    bool isHeld(std::string_view name) const;
    std::filesystem::path path(std::string_view name) const;
    // Every folder the modules' reports may lie in, the store's first.
    std::vector<std::filesystem::path> reportFolders() const;

    std::filesystem::path rules() const { return path("rules.sg"); }
    std::filesystem::path checks() const { return path(filename::kChecks); }
    // The full date of each rule's last start, one line per rule like
    // check.txt; the grid file holds only the day number.
    std::filesystem::path lastStarts() const { return path(filename::kLastStarts); }
    std::filesystem::path types() const { return path("type.txt"); }
    std::filesystem::path weekdays() const { return path("week.txt"); }
    std::filesystem::path months() const { return path("month.txt"); }
    std::filesystem::path log() const { return path(filename::kLog); }
    std::filesystem::path settings() const { return path(filename::kSettings); }
    // The secure way to send; settings.set keeps its sixteen lines.
    std::filesystem::path secureMail() const { return path(filename::kSecureMail); }
    // The options for unattended runs, beside settings.set likewise.
    std::filesystem::path runOptions() const { return path(filename::kRunOptions); }
    std::filesystem::path recipients() const { return path(filename::kRecipients); }
    std::filesystem::path reports() const { return path("reports"); }
    // The reports delivered that could not be removed (DeliveredReports).
    std::filesystem::path deliveredReports() const { return path("delivered.txt"); }
    // Held by the scheduler running over these files (os::HoldFile), so
    // that a second one does not start every module again and save over
    // the first one's files.
    std::filesystem::path runHold() const { return path("timekeep.lock"); }

private:
    platform::FolderView view() const { return {dir, store, takesNewFiles}; }
};

// The suite folder from a program folder: the parent, with a trailing
// separator ("/suite/timekeep" gives "/suite/").
std::string SuiteDirOf(std::string programDir);

}  // namespace quorvane::timekeep
