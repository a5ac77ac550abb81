#pragma once

#include <QString>
#include <string>

// The windows' edge of the code page 1251 texts the programs keep.
namespace quorvane::gui {

QString ToQString(const std::string& cp1251);
std::string FromQString(const QString& text);

}  // namespace quorvane::gui
