// The time scheduler: starts the suite's module projects on a timetable.
#include "gui_common/guarded_application.h"
#include "gui_common/language.h"
#include "gui_common/text.h"
#include "gui_common/user_dialogs.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "shared/suite_setting.h"
#include "timekeep/core/local_time.h"
#include "timekeep/gui/drill_hook.h"
#include "timekeep/gui/environment.h"
#include "timekeep/gui/mainfrm.h"
#include "timekeep/gui/network_waits.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTimer>
#include <exception>
#include <memory>

namespace {

// For the documentation: QUORVANE_SCREENSHOT=<file.png> saves a picture of
// the main window after QUORVANE_SCREENSHOT_DELAY_MS (default 2000) and ends
// the program without saving anything.
void ScheduleScreenshot(QWidget& window) {
    const QString file = qEnvironmentVariable("QUORVANE_SCREENSHOT");
    if (file.isEmpty()) {
        return;
    }
    bool valid = false;
    int delay = qEnvironmentVariableIntValue("QUORVANE_SCREENSHOT_DELAY_MS", &valid);
    if (!valid) {
        delay = 2000;
    }
    QTimer::singleShot(delay, &window, [&window, file] {
        window.grab().save(file);
        QCoreApplication::exit(0);
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace quorvane;
    gui::GuardedApplication app(argc, argv);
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
        starter = platform::SystemProgramStarter();

        timekeep::TimekeepEnvironment env;
        env.programDir = platform::ProgramDir();
        env.programFileName =
            gui::FromQString(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        env.makeProgramDirCurrent = true;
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
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QApplication::applicationName(),
                              gui::ToQString(error.what()));
        return 1;
    }
    window->show();
    if (drill) {
        drill->attach(*window);
    }
    ScheduleScreenshot(*window);
    return app.exec();
}
