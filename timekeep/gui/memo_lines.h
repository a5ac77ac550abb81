#pragma once

#include "shared/line_list.h"

#include <QString>

namespace quorvane::timekeep {

// A multi-line box's text as lines, the way a line list holds them: no text
// is no lines, and a final line break does not start another line. Blank
// lines in between stay.
LineList MemoLines(const QString& text);
QString MemoText(const LineList& lines);

}  // namespace quorvane::timekeep
