#pragma once

#include <QString>
#include <string>

namespace quorvane::timekeep {

// The tray hint that the status display builds, with its two headings in the
// interface's language. The project lines are kept as they are.
QString TranslatedTrayHint(const std::string& hint);

}  // namespace quorvane::timekeep
