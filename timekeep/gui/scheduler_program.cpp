#include "timekeep/gui/scheduler_program.h"

#include "gui_common/guarded_application.h"
#include "gui_common/language.h"
#include "gui_common/reason_text.h"
#include "gui_common/text.h"
#include "gui_common/user_dialogs.h"
#include "platform/folder_view.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "shared/codepage1251.h"
#include "shared/os_calls.h"
#include "shared/suite_setting.h"
#include "timekeep/core/local_time.h"
#include "timekeep/core/run_hold.h"
#include "timekeep/gui/environment.h"
#include "timekeep/gui/mainfrm.h"
#include "timekeep/gui/network_waits.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <exception>
#include <memory>

namespace quorvane::timekeep {

int RunScheduler(int argc, char* argv[], const SchedulerProgramParts& parts) {
    gui::GuardedApplication app(argc, argv);
    // Held until the program ends: the installer waits while it is there.
    const auto running = platform::MarkRunning("timekeep");
    if (gui::RussianWanted()) {
        gui::InstallRussianTranslation(app, QStringLiteral("timekeep"));
    }
    QApplication::setApplicationName(QCoreApplication::translate("main", "Scheduler"));

    gui::SystemDialogs systemDialogs;
    gui::UserDialogs& dialogs = parts.dialogs != nullptr ? *parts.dialogs : systemDialogs;
    SystemClock clock;
    std::unique_ptr<os::FileHold> folderHold;
    std::unique_ptr<platform::Registry> registry;
    std::unique_ptr<platform::ProgramStarter> starter;
    DirectMailTransport mail;  // called on the delivery's own thread
    std::unique_ptr<TMainForm> window;
    try {
        registry = platform::OpenSystemRegistry();
        TimekeepEnvironment env;
        // Elevated, the modules would escape the user's VirtualStore: they
        // are started through the desktop shell, with the user's own rights,
        // where it answers.
        env.runsElevated = platform::RunsElevated();
        if (env.runsElevated) {
            starter = platform::UnelevatedProgramStarter();
            env.modulesUnelevated = starter != nullptr;
        }
        if (!starter) {
            starter = platform::SystemProgramStarter();
        }
        env.programDir = platform::ProgramDir();
        env.programFileName =
            gui::FromQString(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        env.makeProgramDirCurrent = true;
        // The folder refuses a standard user (under Program Files, and
        // wherever the installer protected it): the files are kept in the
        // user's store of it, the one the modules use where there is one.
        env.files.store = platform::SaveStore(platform::ProgramDirPath());
        // Two schedulers over one folder (the logon start and one from the
        // Start menu, say) would start every module twice and save over each
        // other's files: the second says so and ends. A hold that cannot be
        // made at all cannot tell a second copy either, so no copy runs
        // until it is cleared; the saves would all succeed meanwhile.
        platform::MakeProgramDirCurrent();
        RunHold taken = TakeRunHold(env.files);
        if (taken.outcome == RunHold::Outcome::HeldByAnother) {
            dialogs.showMessage(
                nullptr, QCoreApplication::translate(
                             "main",
                             "The scheduler already runs for this folder; its icon is in the "
                             "notification area. This copy ends."));
            return 0;
        }
        if (taken.outcome == RunHold::Outcome::Refused) {
            dialogs.showError(
                nullptr,
                QCoreApplication::translate(
                    "main",
                    "The scheduler cannot take its lock file \"%1\" (%2), so it cannot tell "
                    "whether another copy already runs for this folder. Remove what stands "
                    "under that name (a read-only file, a folder or a link) and start the "
                    "scheduler again. This copy ends.")
                    .arg(gui::PathQString(platform::ProgramDirPath() / taken.path),
                         gui::ToQString(taken.reason)));
            return 1;
        }
        folderHold = std::move(taken.hold);
        env.arguments = QCoreApplication::arguments().mid(1);
        env.trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
        env.clock = parts.clock != nullptr ? parts.clock : &clock;
        env.registry = registry.get();
        env.starter = starter.get();
        env.dialogs = &dialogs;
        env.mail = &mail;
        env.connectOrderService = [] {
            return std::make_unique<BackgroundOrderService>(ConnectOrderService());
        };
        env.orderServiceHost = OrderServiceHost();
        window = std::make_unique<TMainForm>(env);
    } catch (const platform::UnnamableFolderError& error) {
        // Named in the system's own form: code page 1251 text cannot hold it.
        QMessageBox::critical(
            nullptr, QApplication::applicationName(),
            QCoreApplication::translate(
                "main",
                "The folder \"%1\" has a name that cannot be written in the Cyrillic code page "
                "and no short name, so the scheduler and the modules cannot reach their files "
                "there. Install the suite in a folder named in Latin or Cyrillic letters.")
                .arg(gui::PathQString(error.path())));
        return 1;
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), gui::ReasonText(error));
        return 1;
    }
    if (parts.beforeShow) {
        parts.beforeShow(*window);
    }
    window->show();
    return app.exec();
}

}  // namespace quorvane::timekeep
