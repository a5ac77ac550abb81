#include "timekeep/core/run_options.h"

#include "shared/line_list.h"

namespace quorvane::timekeep {

void LoadRunOptions(RunOptions& options, const std::string& path) {
    LineList lines;
    try {
        lines = LoadLines(path);
    } catch (const FileError&) {
        return;
    }
    if (!lines.empty()) {
        options.restartEndedModules = lines[0] == "1";
    }
    if (lines.size() > 1) {
        options.catchUpMissedRuns = lines[1] == "1";
    }
}

void SaveRunOptions(const RunOptions& options, const std::string& path) {
    SaveLines(path,
              {options.restartEndedModules ? "1" : "0", options.catchUpMissedRuns ? "1" : "0"});
}

}  // namespace quorvane::timekeep
