#pragma once

#include "gui_common/user_dialogs.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "timekeep/core/local_time.h"
#include "timekeep/core/report_delivery.h"
#include "timekeep/core/scheduler_files.h"
#include "timekeep/core/server_tasks.h"
#include "timekeep/gui/tray_notifier.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <string>

namespace quorvane::timekeep {

// What the scheduler's windows work with. The program passes the real
// machine; tests pass a temporary folder, a fixed clock, a registry store of
// their own and dialogs that answer at once. The pointers are not owned and
// must outlive the windows.
struct TimekeepEnvironment {
    SchedulerFiles files;         // an empty folder: the working directory
    std::string programDir;       // the module folders lie in its parent
    std::string programFileName;  // named in the logon registration
    bool makeProgramDirCurrent = false;
    QStringList arguments;       // the command line after the program itself
    bool trayAvailable = false;  // a notification area to minimise into
    TrayNotifier* trayNotifier = nullptr;  // none: the balloons of the window's tray icon
    // Started "as administrator" (a full token under UAC): the log and the
    // window's status say so once, and what follows. modulesUnelevated: the
    // modules are started with the user's own rights all the same.
    bool runsElevated = false;
    bool modulesUnelevated = false;

    const Clock* clock = nullptr;
    platform::Registry* registry = nullptr;
    platform::ProgramStarter* starter = nullptr;
    gui::UserDialogs* dialogs = nullptr;

    // The mail exchange, called on the delivery's own thread, never the
    // window's; none: the mail clients themselves.
    MailTransport* mail = nullptr;
    MailPorts mailPorts;
    // The order service; none: the task poll never runs.
    std::function<std::unique_ptr<OrderService>()> connectOrderService;
    std::string orderServiceHost;
};

}  // namespace quorvane::timekeep
