#pragma once

#include <QString>

class QWidget;

namespace quorvane::gui {

// A caption as a screen reader should say it: without the access key's "&"
// and the blanks a caption may be padded with.
QString SpokenCaption(const QString& caption);

// Gives every control of the window that has none an accessible name: a
// button or check box its caption as spoken, a field the label it is the
// buddy of. Names set before are kept.
void NameControls(QWidget& window);

// Makes screen readers see the programs' own top-level windows, which are
// plain widgets to Qt, as windows and dialogs. Once per program; every
// window calls it.
void ExposeWindows();

}  // namespace quorvane::gui
