#include <QApplication>
#include <exception>

#include "dustbane/gui/main_form.h"
#include "gui_common/guarded_application.h"
#include "gui_common/language.h"
#include "gui_common/text.h"
#include "gui_common/user_dialogs.h"
#include "platform/dll_search.h"
#include "platform/process.h"

int main(int argc, char* argv[]) {
    // Before Qt loads its plugins: no DLL is ever taken from the current folder.
    quorvane::platform::RestrictDllSearch();
    quorvane::gui::GuardedApplication app(argc, argv);
    // Held until the program ends: the installer waits while it is there.
    const auto running = quorvane::platform::MarkRunning("dustbane");
    if (quorvane::gui::RussianWanted()) {
        quorvane::gui::InstallRussianTranslation(app, QStringLiteral("dustbane"));
    }
    quorvane::gui::SystemDialogs dialogs;
    try {
        quorvane::dustbane::TMainForm form(dialogs);
        form.show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        dialogs.showError(nullptr, quorvane::gui::ToQString(error.what()));
        return 1;
    }
}
