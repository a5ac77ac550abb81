// Failures told in the tray while the window sits there: a module that
// ended without finishing or was given up, a report not delivered, a save
// that failed. Each is told once until it clears.
#include "timekeep/gui/mainfrm.h"
#include "timekeep/gui/mainfrm_shared.h"

#include "gui_common/reason_text.h"
#include "gui_common/text.h"

#include <QMetaObject>
#include <QSystemTrayIcon>
#include <algorithm>

namespace quorvane::timekeep {

bool TMainForm::inTray() const {
    return Tray->isVisible() && !isVisible();
}

void TMainForm::showBalloon(const QString& title, const QString& message) {
    if (!inTray()) {
        return;  // the window itself shows the failure
    }
    if (env_.trayNotifier != nullptr) {
        env_.trayNotifier->showMessage(title, message);
    } else {
        Tray->showMessage(title, message, QSystemTrayIcon::Warning);
    }
}

// The rule's Project cell, the name the user gave the grid.
QString TMainForm::projectOfPath(const std::string& path) const {
    const int end = rules_.firstEmptyProjectRow();
    for (int row = 1; row < end; ++row) {
        if (rules_.text(col::kPath, row) == path) {
            return gui::ToShownQString(rules_.text(col::kProject, row));
        }
    }
    return gui::ToShownQString(path);
}

void TMainForm::tellModuleFailures() {
    // A module started again keeps its count, so its next end without
    // finishing is the same failure, not a new one.
    std::vector<std::string> ended = moduleWatch_.endedProjects();
    std::vector<std::string> givenUp;
    for (const auto& [project, times] : moduleWatch_.unfinishedInARow()) {
        if (times > 0) {
            ended.push_back(project);
        }
        if (times > ModuleWatch::kStartsAgain) {
            givenUp.push_back(project);
        }
    }
    for (const std::string& path : trayAlerts_.holding(TrayAlerts::Kind::EndedUnfinished, ended)) {
        showBalloon(tr("Project not finished"),
                    tr("%1: its module ended without finishing.").arg(projectOfPath(path)));
    }
    for (const std::string& path : trayAlerts_.holding(TrayAlerts::Kind::GivenUp, givenUp)) {
        showBalloon(tr("Project given up"),
                    tr("%1: its module ended without finishing again and again and is not "
                       "started again for it.")
                        .arg(projectOfPath(path)));
    }
}

// Held by the English text, shown in the user's language.
void TMainForm::tellSaveFailures(const std::vector<std::string>& errors,
                                 const std::vector<Reason>& reasons) {
    for (const std::string& error : trayAlerts_.holding(TrayAlerts::Kind::SaveFailed, errors)) {
        const auto at = std::find(errors.begin(), errors.end(), error) - errors.begin();
        showBalloon(tr("Not saved"), static_cast<std::size_t>(at) < reasons.size()
                                         ? gui::ReasonText(reasons[at])
                                         : gui::ToShownQString(error));
    }
}

void TMainForm::tellDelivery(const std::string& reportName, DeliveryOutcome outcome) {
    if (outcome == DeliveryOutcome::Delivered) {
        trayAlerts_.cleared(TrayAlerts::Kind::NotDelivered, reportName);
    } else if (outcome == DeliveryOutcome::SetAside &&
               trayAlerts_.came(TrayAlerts::Kind::NotDelivered, reportName)) {
        showBalloon(tr("Report not delivered"),
                    tr("The report of %1 could not be delivered; it is kept in \"undelivered\".")
                        .arg(gui::ToShownQString(reportName)));
    }
}

}  // namespace quorvane::timekeep
