#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

// The windows' edge of the code page 1251 texts the programs keep.
namespace quorvane::gui {

QString ToQString(const std::string& cp1251);
std::string FromQString(const QString& text);
// A path in the system's own form (UTF-8 bytes, or UTF-16 on Windows), every
// character kept; a name that is not valid UTF-8 still shows, with
// replacement characters. Takes a std::filesystem::path too.
QString PathQString(const std::filesystem::path::string_type& native);
// Whether FromQString keeps every character of text.
bool FitsCp1251(const QString& text);

// Characters of a text a grid cell shows: far more than a cell can hold, and
// few enough that laying them out on every repaint costs nothing.
inline constexpr std::size_t kMaxShownTextLength = 1000;

// The text for display: longer texts are cut to kMaxShownTextLength
// characters and end in an ellipsis. Only the part shown is converted.
QString ToShownQString(std::string_view cp1251);

}  // namespace quorvane::gui
