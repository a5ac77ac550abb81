/*
 * Turns two on/off choices into a two-line text file and back; loading and saving must keep the
 * same line order.
 */
#include "timekeep/core/run_options.h"

#include "shared/line_list.h"

namespace quorvane::timekeep {

std::optional<UnreadableFile> LoadRunOptions(RunOptions& options,
                                             const std::filesystem::path& path) {
    std::optional<UnreadableFile> unreadable;
    const std::optional<LineList> loaded = LoadLinesUnlessUnreadable(path, unreadable);
    if (!loaded) {
        return unreadable;
    }
    const LineList& lines = *loaded;
    // Each line counts only if present: a file holding just "1" sets restartEndedModules and
    // leaves catchUpMissedRuns as it was.
    if (!lines.empty()) {
        options.restartEndedModules = lines[0] == "1";
    }
    if (lines.size() > 1) {
        options.catchUpMissedRuns = lines[1] == "1";
    }
    return std::nullopt;
}

void SaveRunOptions(const RunOptions& options, const std::filesystem::path& path) {
    SaveLines(path,
              {options.restartEndedModules ? "1" : "0", options.catchUpMissedRuns ? "1" : "0"});
}

}  // namespace quorvane::timekeep
