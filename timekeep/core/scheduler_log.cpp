#include "timekeep/core/scheduler_log.h"

#include <exception>

namespace quorvane::timekeep {

void SchedulerLog::setLines(LineList lines) {
    lines_ = std::move(lines);
}

void SchedulerLog::add(const LocalDateTime& moment, const std::string& subject,
                       const std::string& event) {
    std::string line = stamp(moment) + " " + subject + event;
    lines_.insert(lines_.begin(), line);
    if (onLineAdded) {
        onLineAdded(line);
    }
}

void SchedulerLog::load(const std::string& path) {
    try {
        lines_ = LoadLines(path);
    } catch (const FileError&) {
        lines_.clear();
    }
}

void SaveLogAndLastDir(const SchedulerLog& log, const std::string& lastProjectDir,
                       const std::string& settingsPath, const std::string& logPath) {
    constexpr std::size_t kLastDirLine = 9;
    LineList settings;
    bool settingsReadable = true;
    try {
        settings = LoadLines(settingsPath);
    } catch (const FileError&) {
        settingsReadable = false;
    }
    // The log is saved even when settings.set cannot be written.
    std::exception_ptr settingsFailure;
    if (settingsReadable && settings.size() > kLastDirLine) {
        settings[kLastDirLine] = lastProjectDir;
        try {
            SaveLines(settingsPath, settings);
        } catch (const FileError&) {
            settingsFailure = std::current_exception();
        }
    }
    log.save(logPath);
    if (settingsFailure) {
        std::rethrow_exception(settingsFailure);
    }
}

}  // namespace quorvane::timekeep
