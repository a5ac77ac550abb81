#pragma once

class QCoreApplication;

namespace quorvane::timekeep {

// Russian when QUORVANE_LANG says "ru" (any other value: English), else when
// the user's locale is Russian.
bool RussianWanted();

// Installs the embedded Russian translation (and Qt's own, where installed)
// into the application. False when the translation could not be loaded.
bool InstallRussianTranslation(QCoreApplication& app);

}  // namespace quorvane::timekeep
