#pragma once

#include <string>
#include <string_view>

namespace quorvane::timekeep {

// Where the scheduler's files lie: its own folder, which the program makes
// its working directory at start. An empty folder means the working
// directory itself; tests give a temporary folder instead.
struct SchedulerFiles {
    std::string dir;

    std::string path(std::string_view name) const;

    std::string rules() const { return path("rules.sg"); }
    std::string checks() const { return path("check.txt"); }
    // The full date of each rule's last start, one line per rule like
    // check.txt; the grid file holds only the day number.
    std::string lastStarts() const { return path("laststart.txt"); }
    std::string types() const { return path("type.txt"); }
    std::string weekdays() const { return path("week.txt"); }
    std::string months() const { return path("month.txt"); }
    std::string log() const { return path("stat.txt"); }
    std::string settings() const { return path("settings.set"); }
    // The secure way to send; settings.set keeps its sixteen lines.
    std::string secureMail() const { return path("securemail.set"); }
    // The options for unattended runs, beside settings.set likewise.
    std::string runOptions() const { return path("options.set"); }
    std::string recipients() const { return path("emproject.txt"); }
    std::string reports() const { return path("reports"); }
};

// The suite folder from a program folder: the parent, with a trailing
// separator ("/suite/timekeep" gives "/suite/").
std::string SuiteDirOf(std::string programDir);

}  // namespace quorvane::timekeep
