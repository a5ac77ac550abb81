/*
 * Searches line lists from the top through one shared loop that stops at the first match, with
 * each function supplying its own test.
 */
#include "shared/line_search.h"

namespace quorvane {
namespace {

template <typename Predicate>
int IndexOfFirst(const LineList& lines, Predicate matches) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (matches(lines[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

int FindLineIndex(const std::filesystem::path& path, std::string_view text) {
    return IndexOfFirst(LoadLines(path), [text](const std::string& line) { return line == text; });
}

int IndexOfLineContaining(const LineList& lines, std::string_view text) {
    // Without this check an empty text would be found in the first line.
    if (text.empty()) {
        return -1;
    }
    return IndexOfFirst(
        lines, [text](const std::string& line) { return line.find(text) != std::string::npos; });
}

// An empty text matches the first line here, giving 0, or -1 for an empty list.
int IndexOfLineStartingWith(const LineList& lines, std::string_view text) {
    return IndexOfFirst(lines, [text](const std::string& line) { return line.starts_with(text); });
}

}  // namespace quorvane
