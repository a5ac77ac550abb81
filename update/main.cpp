#include "gui_common/guarded_application.h"
#include "gui_common/language.h"
#include "gui_common/text.h"
#include "gui_common/user_dialogs.h"
#include "platform/dll_search.h"
#include "platform/process.h"
#include "update/core/update_session.h"
#include "update/gui/Copyfrm.h"
#include "update/gui/Updatefrm.h"

#include <QApplication>

#include <exception>

int main(int argc, char* argv[]) {
    // Before Qt loads its plugins: no DLL is ever taken from the current folder.
    quorvane::platform::RestrictDllSearch();
    quorvane::gui::GuardedApplication app(argc, argv);
    // Held until the program ends: the installer waits while it is there.
    const auto running = quorvane::platform::MarkRunning("update");
    if (quorvane::gui::RussianWanted()) {
        quorvane::gui::InstallRussianTranslation(app, QStringLiteral("update"));
    }
    QApplication::setApplicationName(QStringLiteral("update"));

    quorvane::update::UpdateSession session;
    quorvane::gui::SystemDialogs dialogs;
    quorvane::update::TUpdateForm mainForm(session, dialogs);
    quorvane::update::TCopyForm copyForm(session, dialogs, &mainForm);
    mainForm.setCopyForm(&copyForm);
    mainForm.show();
    try {
        return QApplication::exec();
    } catch (const std::exception& error) {
        quorvane::gui::SystemDialogs().showError(&mainForm, quorvane::gui::ToQString(error.what()));
        return 1;
    }
}
