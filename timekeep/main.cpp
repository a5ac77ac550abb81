// The time scheduler: starts the suite's module projects on a timetable.
#include "gui_common/guarded_application.h"
#include "gui_common/language.h"
#include "gui_common/screenshot.h"
#include "gui_common/text.h"
#include "gui_common/user_dialogs.h"
#include "platform/folder_view.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "shared/suite_setting.h"
#include "timekeep/core/local_time.h"
#include "timekeep/gui/drill_hook.h"
#include "timekeep/gui/environment.h"
#include "timekeep/gui/mainfrm.h"
#include "timekeep/gui/network_waits.h"
#include "timekeep/gui/settingsfrm.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <exception>
#include <memory>

int main(int argc, char* argv[]) {
    using namespace quorvane;
    gui::GuardedApplication app(argc, argv);
    // Held until the program ends: the installer waits while it is there.
    const auto running = platform::MarkRunning("timekeep");
    if (gui::RussianWanted()) {
        gui::InstallRussianTranslation(app, QStringLiteral("timekeep"));
    }
    QApplication::setApplicationName(QCoreApplication::translate("main", "Scheduler"));

    gui::SystemDialogs dialogs;
    timekeep::SystemClock clock;
    const std::unique_ptr<timekeep::DrillHook> drill = timekeep::DrillHook::FromEnvironment();
    std::unique_ptr<platform::Registry> registry;
    std::unique_ptr<platform::ProgramStarter> starter;
    timekeep::BackgroundMailTransport mail;
    std::unique_ptr<timekeep::TMainForm> window;
    try {
        registry = platform::OpenSystemRegistry();
        timekeep::TimekeepEnvironment env;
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
        // Under Program Files the folder refuses a standard user: the files
        // are kept where the suite's modules keep theirs.
        env.files.store = platform::VirtualStoreCopyText(platform::ProgramDirPath());
        env.arguments = QCoreApplication::arguments().mid(1);
        env.trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
        env.clock = drill ? &drill->clock() : &clock;
        env.registry = registry.get();
        env.starter = starter.get();
        env.dialogs = &dialogs;
        env.mail = &mail;
        env.connectOrderService = [] {
            return std::make_unique<timekeep::BackgroundOrderService>(
                timekeep::ConnectOrderService());
        };
        env.orderServiceHost = OrderServiceHost();
        window = std::make_unique<timekeep::TMainForm>(env);
    } catch (const platform::UnnamableFolderError& error) {
        // Named in the system's own form: code page 1251 text cannot hold it.
        QMessageBox::critical(
            nullptr, QApplication::applicationName(),
            QCoreApplication::translate(
                "main",
                "The folder \"%1\" has a name that cannot be written in the Cyrillic code page "
                "and no short name, so the scheduler and the modules cannot reach their files "
                "there. Install the suite in a folder named in Latin or Cyrillic letters.")
                .arg(QString::fromStdWString(error.folder().wstring())));
        return 1;
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QApplication::applicationName(),
                              gui::ToQString(error.what()));
        return 1;
    }
    // Before the window shows: a start-up box must not hold the drill's ticks.
    if (drill) {
        drill->attach(*window);
    }
    window->show();
    // QUORVANE_SCREENSHOT_WINDOW=settings pictures the settings dialog,
    // opened as from the menu, instead of the main window.
    if (qEnvironmentVariable("QUORVANE_SCREENSHOT_WINDOW") == QStringLiteral("settings") &&
        !qEnvironmentVariable("QUORVANE_SCREENSHOT").isEmpty()) {
        window->Timeschedulersettings1Click();
        gui::ScheduleScreenshot(*window->settingsForm());
    } else {
        gui::ScheduleScreenshot(*window);
    }
    return app.exec();
}
