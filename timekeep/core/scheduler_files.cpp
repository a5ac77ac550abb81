#include "timekeep/core/scheduler_files.h"

#include "platform/folders.h"

namespace quorvane::timekeep {

std::string SchedulerFiles::path(std::string_view name) const {
    if (dir.empty()) {
        return std::string(name);
    }
    std::string full = dir;
    if (full.back() != platform::kPathSeparator) {
        full += platform::kPathSeparator;
    }
    full += name;
    return full;
}

std::string SuiteDirOf(std::string programDir) {
    if (!programDir.empty()) {
        programDir.pop_back();
    }
    while (!programDir.empty() && programDir.back() != platform::kPathSeparator) {
        programDir.pop_back();
    }
    return programDir;
}

}  // namespace quorvane::timekeep
