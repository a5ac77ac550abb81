#include "timekeep/core/save_if_changed.h"

namespace quorvane::timekeep {

void SaveLinesIfChanged(const std::filesystem::path& path, const LineList& lines) {
    const std::string content = JoinLines(lines);
    try {
        if (ReadWholeFile(path) == content) {
            return;
        }
    } catch (const FileError&) {
        // No file yet, or not readable: write it.
    }
    WriteWholeFileAtomically(path, content);
}

}  // namespace quorvane::timekeep
