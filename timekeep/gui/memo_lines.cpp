/*
 * Converts between a text box's single string and a list of lines, splitting and joining on line
 * feeds.
 */
#include "timekeep/gui/memo_lines.h"

#include "gui_common/text.h"

#include <QStringList>

namespace quorvane::timekeep {

LineList MemoLines(const QString& text) {
    LineList lines;
    if (text.isEmpty()) {
        return lines;
    }
    QStringList parts = text.split(QLatin1Char('\n'));
    // "a\n\n" splits into "a", "" and "": one empty part goes, so the blank line stays.
    if (parts.back().isEmpty()) {
        parts.removeLast();
    }
    for (const QString& part : parts) {
        lines.push_back(gui::FromQString(part));
    }
    return lines;
}

QString MemoText(const LineList& lines) {
    QStringList parts;
    for (const std::string& line : lines) {
        parts.push_back(gui::ToQString(line));
    }
    return parts.join(QLatin1Char('\n'));
}

}  // namespace quorvane::timekeep
