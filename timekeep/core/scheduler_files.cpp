#include "timekeep/core/scheduler_files.h"

#include "platform/folders.h"

namespace quorvane::timekeep {

SchedulerFiles SchedulerFiles::forSaving() const {
    SchedulerFiles files = *this;
    files.saving = true;
    return files;
}

std::string SchedulerFiles::path(std::string_view name) const {
    return saving ? view().savePath(name) : view().readPath(name);
}

std::vector<std::string> SchedulerFiles::reportFolders() const {
    return view().listingFolders("reports");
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
