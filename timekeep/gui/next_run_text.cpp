#include "timekeep/gui/next_run_text.h"

#include "gui_common/text.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QStringList>
#include <QTime>

namespace quorvane::timekeep {
namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("NextRun", text);
}

QString ShortDate(const LocalDate& day) {
    return QLocale().toString(QDate(day.year, day.month, day.day), QLocale::ShortFormat);
}

QString ShortTime(const LocalDateTime& moment) {
    return QTime(moment.hour, moment.minute).toString(QStringLiteral("HH:mm"));
}

QString When(const NextRun& next) {
    switch (next.when) {
        case NextRun::When::WhenRequested:
            return Tr("when requested");
        case NextRun::When::SwitchedOff:
            return Tr("switched off");
        case NextRun::When::Never:
            return Tr("never");
        case NextRun::When::At:
            break;
    }
    return next.dueNow ? Tr("due now") : ShortDateTime(next.at);
}

}  // namespace

QString ShortDateTime(const LocalDateTime& moment) {
    return ShortDate(moment.date) + QLatin1Char(' ') + ShortTime(moment);
}

QString NextRunText(const NextRun& next, const NextRunHolds& holds) {
    QStringList notes;
    if (next.byHand) {
        notes << Tr("run by hand");
    }
    if (next.catchingUp) {
        notes << Tr("catching up the run due %1").arg(ShortDate(*next.catchingUp));
    }
    // Only a rule due now waits on them: a later run may find both free.
    if (next.dueNow && holds.moduleBusy) {
        notes << Tr("waiting for the module");
    }
    if (next.dueNow && holds.paused) {
        notes << Tr("pausing between projects");
    }
    QString text = Tr("Next run: %1").arg(When(next));
    if (!notes.isEmpty()) {
        text += QStringLiteral(" (") + notes.join(QStringLiteral("; ")) + QLatin1Char(')');
    }
    return text;
}

QString TrayNextText(const std::string& project, const NextRun& next, const LocalDate& today) {
    const QString time = next.at.date == today ? ShortTime(next.at) : ShortDateTime(next.at);
    return Tr("Next: %1 at %2").arg(gui::ToShownQString(project), time);
}

}  // namespace quorvane::timekeep
