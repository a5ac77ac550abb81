#include "timekeep/core/scheduler_files.h"

#include "platform/folders.h"
#include "shared/line_list.h"

namespace quorvane::timekeep {

SchedulerFiles SchedulerFiles::forSaving() const {
    SchedulerFiles files = *this;
    files.saving = true;
    return files;
}

SchedulerFiles SchedulerFiles::newRun() const {
    SchedulerFiles files = *this;
    files.saving = false;
    // A new set is needed here: clearing the shared one would release the names for the earlier
    // run's copies too.
    files.heldNames = std::make_shared<std::set<std::string, std::less<>>>();
    return files;
}

void SchedulerFiles::hold(std::string_view name) const {
    heldNames->emplace(name);
}

bool SchedulerFiles::isHeld(std::string_view name) const {
    return heldNames->contains(name);
}

std::filesystem::path SchedulerFiles::path(std::string_view name) const {
    if (!saving) {
        return view().readPath(name);
    }
    if (isHeld(name)) {
        throw HeldFileError(view().readPath(name), Reason{ReasonKind::FileHeld});
    }
    return view().savePath(name);
}

std::vector<std::filesystem::path> SchedulerFiles::reportFolders() const {
    return view().listingFolders("reports");
}

std::string SuiteDirOf(std::string programDir) {
    if (!programDir.empty()) {
        // Drops a trailing separator, which would otherwise stop the loop at once:
        // "/suite/timekeep/" becomes "/suite/timekeep", then "/suite/".
        programDir.pop_back();
    }
    while (!programDir.empty() && programDir.back() != platform::kPathSeparator) {
        programDir.pop_back();
    }
    return programDir;
}

}  // namespace quorvane::timekeep
