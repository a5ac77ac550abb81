#include "timekeep/core/scheduler_log.h"

#include "shared/codepage1251.h"
#include "shared/os_calls.h"
#include "timekeep/core/save_if_changed.h"

#include <exception>
#include <filesystem>

namespace quorvane::timekeep {

void SchedulerLog::setLines(LineList lines) {
    if (lines != lines_) {
        lines_ = std::move(lines);
        savedTo_.clear();
    }
}

void SchedulerLog::add(const LocalDateTime& moment, const std::string& subject,
                       const std::string& event) {
    std::string line = stamp(moment) + " " + subject + event;
    lines_.insert(lines_.begin(), line);
    // Cleared before onLineAdded runs, so a save made from the callback already sees the log as
    // changed.
    savedTo_.clear();
    if (onLineAdded) {
        onLineAdded(line);
    }
}

std::optional<UnreadableFile> SchedulerLog::load(const SchedulerFiles& files) {
    const std::filesystem::path path = files.log();
    std::optional<UnreadableFile> unreadable;
    std::optional<LineList> lines = LoadLinesUnlessUnreadable(path, unreadable);
    lines_ = lines.value_or(LineList{});
    // Without lines from the file the path stays empty, so the next save writes.
    savedTo_ = lines ? path : std::filesystem::path();
    if (unreadable) {
        files.hold(filename::kLog);
    }
    return unreadable;
}

void SchedulerLog::save(const std::filesystem::path& path) const {
    std::error_code error;
    if ((savedTo_ == path && os::Exists(path, error))) {
        return;
    }
    SaveLines(path, lines_);
    savedTo_ = path;
}

void SaveLogAndLastDir(const SchedulerLog& log, const std::string& lastProjectDir,
                       const SchedulerFiles& files) {
    constexpr std::size_t kLastDirLine = 9;
    const SchedulerFiles saved = files.forSaving();
    std::filesystem::path settingsPath;
    LineList settings;
    bool settingsReadable = true;
    try {
        settingsPath = saved.settings();  // refused when held
        settings = LoadLines(settingsPath);
    } catch (const FileError&) {
        settingsReadable = false;
    }
    // The log is saved even when settings.set cannot be written.
    std::exception_ptr settingsFailure;
    if (settingsReadable && settings.size() > kLastDirLine) {
        settings[kLastDirLine] = lastProjectDir;
        try {
            // A folder name with a line break would shift every later line.
            if (lastProjectDir.find_first_of("\r\n") != std::string::npos) {
                throw FileError(settingsPath, Reason{ReasonKind::LastDirLineBreak});
            }
            SaveLinesIfChanged(settingsPath, settings);
        } catch (const FileError&) {
            settingsFailure = std::current_exception();
        }
    }
    try {
        log.save(saved.log());
    } catch (const HeldFileError&) {
        // left as it is for the rest of the run
    }
    if (settingsFailure) {
        std::rethrow_exception(settingsFailure);
    }
}

}  // namespace quorvane::timekeep
