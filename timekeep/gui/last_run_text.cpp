/*
 * Turns a rule's last-run record into one translated line: the time first, then a remark for each
 * flag that is set.
 */
#include "timekeep/gui/last_run_text.h"

#include "gui_common/text.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QStringList>

namespace quorvane::timekeep {

QString LastRunText(const LastRun& run) {
    if (run.never()) {
        return QCoreApplication::translate("LastRun", "Last run: never");
    }
    QStringList parts;
    // The stamp goes in as written, not reformatted; only without one is the day used, which must
    // then be set.
    if (!run.stamp.empty()) {
        parts << gui::ToShownQString(run.stamp);
    } else {
        parts << QLocale().toString(QDate(run.day->year, run.day->month, run.day->day),
                                    QLocale::ShortFormat);
    }
    if (run.byHand) {
        parts << QCoreApplication::translate("LastRun", "started by hand");
    }
    if (run.endedUnfinished) {
        parts << QCoreApplication::translate("LastRun", "ended without finishing");
    }
    if (run.givenUp) {
        parts << QCoreApplication::translate("LastRun", "not started again");
    }
    // The parts are filled in after translation, so a translated text must keep its %1.
    return QCoreApplication::translate("LastRun", "Last run: %1")
        .arg(parts.join(QStringLiteral(", ")));
}

}  // namespace quorvane::timekeep
