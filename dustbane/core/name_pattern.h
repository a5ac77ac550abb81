#pragma once

#include <string_view>

// Name patterns as the Windows file search reads them, on every OS, for
// code page 1251 names: letters match without regard to case, "*" matches any
// run of characters, "?" exactly one, and a pattern ending in ".*" also
// matches a name without that dot ("*.*" matches every name).
namespace quorvane::dustbane {

bool NameMatches(std::string_view name, std::string_view pattern);

// Equal without regard to case (code page 1251 letters).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// Orders names as a case-insensitive directory listing does.
bool NameLessIgnoringCase(std::string_view a, std::string_view b);

}  // namespace quorvane::dustbane
