#include "platform/process.h"

namespace quorvane::platform {

std::string QuoteWindowsArgument(const std::string& argument) {
    // Every argument is quoted, blanks or not: the suite's modules read their
    // parameters in that form. Backslashes are literal unless they come
    // before a quote; there they escape each other, so a run of them before
    // a quote (or before the closing quote we add) is doubled.
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char ch : argument) {
        if (ch == '\\') {
            ++backslashes;
            continue;
        }
        if (ch == '"') {
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += ch;
    }
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

bool RunsElevated(TokenElevation answer) {
    return answer == TokenElevation::Full;
}

}  // namespace quorvane::platform
