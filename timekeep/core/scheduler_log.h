#pragma once

#include "shared/line_list.h"
#include "timekeep/core/local_time.h"
#include "timekeep/core/scheduler_files.h"
#include "timekeep/core/unreadable_file.h"

#include <filesystem>
#include <functional>
#include <string>

namespace quorvane::timekeep {

// The scheduler's log: newest line first. A line is the time stamp (a date,
// a blank and a time), a blank, a subject and an event text, e.g.
// "13.12.2026 10:00:05 C:\Sites\a.vsq started".
class SchedulerLog {
public:
    explicit SchedulerLog(TimeStampFormatter formatter = DefaultTimeStamp)
        : formatter_(std::move(formatter)) {}

    const LineList& lines() const { return lines_; }
    // The user may edit the log in the window: what the window holds is the log.
    void setLines(LineList lines);

    // event starts with its own blank where one is wanted (" started").
    void add(const LocalDateTime& moment, const std::string& subject, const std::string& event);
    std::string stamp(const LocalDateTime& moment) const { return formatter_(moment); }

    // A missing or unreadable stat.txt leaves the log empty. One that is
    // there but cannot be read is held in files for the run.
    std::optional<UnreadableFile> load(const SchedulerFiles& files);
    // Writes the log when it changed since it was last loaded or saved there,
    // or when the file is gone. Throws FileError.
    void save(const std::filesystem::path& path) const;

    // Called with each new line; the window puts it at the top of its box.
    std::function<void(const std::string&)> onLineAdded;

private:
    TimeStampFormatter formatter_;
    LineList lines_;
    // The file that holds the lines as they are now; empty after a change.
    mutable std::filesystem::path savedTo_;
};

// Line 9 of settings.set gets the last project folder, then the log goes to
// stat.txt. A missing or short settings.set (fewer than ten lines) is left
// alone and the log is saved all the same; a failure to write stat.txt or
// settings.set throws FileError. Either file held in this run is left out.
void SaveLogAndLastDir(const SchedulerLog& log, const std::string& lastProjectDir,
                       const SchedulerFiles& files);

}  // namespace quorvane::timekeep
