#include "timekeep/gui/tray_hint.h"

#include "gui_common/text.h"

#include <QCoreApplication>

namespace quorvane::timekeep {

QString TranslatedTrayHint(const std::string& hint) {
    QStringList lines = gui::ToQString(hint).split(QLatin1Char('\n'));
    if (lines.isEmpty()) {
        return {};
    }
    lines[0] = QCoreApplication::translate("TrayHint", "Scanned projects:");
    // Project names are never empty, so the first empty line is the one
    // before the second heading.
    const qsizetype blank = lines.indexOf(QString());
    if (blank >= 0 && blank + 1 < lines.size()) {
        lines[blank + 1] = QCoreApplication::translate("TrayHint", "Waiting projects:");
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace quorvane::timekeep
