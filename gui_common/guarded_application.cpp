/*
 * Catches what an event handler throws while Qt delivers an event, and shows the reason over the
 * active window, so the exception does not pass on into the event loop.
 */
#include "gui_common/guarded_application.h"

#include "gui_common/reason_text.h"
#include "gui_common/text.h"
#include "gui_common/user_dialogs.h"

#include <QCoreApplication>
#include <exception>

namespace quorvane::gui {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        SystemDialogs().showError(activeWindow(), ReasonText(error));
    } catch (...) {
        SystemDialogs().showError(
            activeWindow(), QCoreApplication::translate("GuardedApplication", "Unknown error"));
    }
    // Reached only after an exception: the event counts as not handled.
    return false;
}

}  // namespace quorvane::gui
