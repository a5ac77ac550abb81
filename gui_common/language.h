#pragma once

class QCoreApplication;
class QString;

namespace quorvane::gui {

// Russian when QUORVANE_LANG says "ru" (any other value: English), else when
// the user's locale is Russian.
bool RussianWanted();

// Installs the program's embedded Russian translation (":/i18n/<program>_ru.qm")
// and Qt's own, where installed, into the application. False when the
// translation could not be loaded.
bool InstallRussianTranslation(QCoreApplication& app, const QString& program);

}  // namespace quorvane::gui
