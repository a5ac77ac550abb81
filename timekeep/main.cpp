// The time scheduler: starts the suite's module projects on a timetable.
#include "gui_common/text.h"
#include "gui_common/user_dialogs.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "timekeep/core/local_time.h"
#include "timekeep/gui/environment.h"
#include "timekeep/gui/language.h"
#include "timekeep/gui/mainfrm.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <exception>
#include <memory>

namespace {

// An exception that no handler caught is shown and the program goes on.
class SchedulerApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            QMessageBox::critical(activeWindow(), applicationName(),
                                  quorvane::gui::ToQString(error.what()));
        }
        return false;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    using namespace quorvane;
    SchedulerApplication app(argc, argv);
    if (timekeep::RussianWanted()) {
        timekeep::InstallRussianTranslation(app);
    }
    QApplication::setApplicationName(QCoreApplication::translate("main", "Scheduler"));

    gui::SystemDialogs dialogs;
    timekeep::SystemClock clock;
    std::unique_ptr<platform::Registry> registry;
    std::unique_ptr<platform::ProgramStarter> starter;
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
        env.clock = &clock;
        env.registry = registry.get();
        env.starter = starter.get();
        env.dialogs = &dialogs;
        window = std::make_unique<timekeep::TMainForm>(env);
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QApplication::applicationName(),
                              gui::ToQString(error.what()));
        return 1;
    }
    window->show();
    return app.exec();
}
