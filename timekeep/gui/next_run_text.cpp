/*
 * Turns a computed next run into the texts shown for it. NextRunText wraps the state or time
 * chosen by When in one sentence and adds bracketed notes, while TrayNextText builds a shorter
 * line from the project and the time. Both format moments through the same date and time helpers,
 * so a moment reads alike in either place.
 */
#include "timekeep/gui/next_run_text.h"

#include "gui_common/text.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QTime>

namespace quorvane::timekeep {
namespace {

QString ShortDate(const LocalDate& day) {
    return QLocale().toString(QDate(day.year, day.month, day.day), QLocale::ShortFormat);
}

// Always 24-hour with leading zeros, whatever the locale: 7:05 gives "07:05". Only the date part
// follows the user's settings.
QString ShortTime(const LocalDateTime& moment) {
    return QTime(moment.hour, moment.minute).toString(QStringLiteral("HH:mm"));
}

QString When(const NextRun& next) {
    switch (next.when) {
        case NextRun::When::WhenRequested:
            return QCoreApplication::translate("NextRun", "when requested");
        case NextRun::When::AfterRestart:
            return QCoreApplication::translate("NextRun",
                                               "when requested, after the next start of the "
                                               "scheduler");
        case NextRun::When::SwitchedOff:
            return QCoreApplication::translate("NextRun", "switched off");
        case NextRun::When::Never:
            return QCoreApplication::translate("NextRun", "never");
        // Only a rule with a time leaves the switch; dueNow and at are not looked at for the other
        // states.
        case NextRun::When::At:
            break;
    }
    return next.dueNow ? QCoreApplication::translate("NextRun", "due now") : ShortDateTime(next.at);
}

}  // namespace

QString ShortDateTime(const LocalDateTime& moment) {
    return ShortDate(moment.date) + QLatin1Char(' ') + ShortTime(moment);
}

// Notes keep the order of the checks. A rule due now with both holds set gives "Next run: due now
// (waiting for the module; pausing between projects)"; with no notes the brackets are left out.
QString NextRunText(const NextRun& next, const NextRunHolds& holds) {
    QStringList notes;
    if (next.byHand) {
        notes << QCoreApplication::translate("NextRun", "run by hand");
    }
    if (next.catchingUp) {
        notes << QCoreApplication::translate("NextRun", "catching up the run due %1")
                     .arg(ShortDate(*next.catchingUp));
    }
    // Only a rule due now waits on them: a later run may find both free.
    if (next.dueNow && holds.moduleBusy) {
        notes << QCoreApplication::translate("NextRun", "waiting for the module");
    }
    if (next.dueNow && holds.paused) {
        notes << QCoreApplication::translate("NextRun", "pausing between projects");
    }
    QString text = QCoreApplication::translate("NextRun", "Next run: %1").arg(When(next));
    if (!notes.isEmpty()) {
        text += QStringLiteral(" (") + notes.join(QStringLiteral("; ")) + QLatin1Char(')');
    }
    return text;
}

// Reads next.at without looking at next.when, so the caller must pass a rule that has a time.
QString TrayNextText(const std::string& project, const NextRun& next, const LocalDate& today) {
    const QString time = next.at.date == today ? ShortTime(next.at) : ShortDateTime(next.at);
    return QCoreApplication::translate("NextRun", "Next: %1 at %2")
        .arg(gui::ToShownQString(project), time);
}

}  // namespace quorvane::timekeep
