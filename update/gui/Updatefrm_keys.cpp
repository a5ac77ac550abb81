#include "update/gui/Updatefrm.h"

#include "gui_common/window_keys.h"

#include <QKeyEvent>
#include <QPushButton>

namespace quorvane::update {

// Escape is Cancel, which also ends a download; Enter on no button is Update.
void TUpdateForm::keyPressEvent(QKeyEvent* event) {
    if (!gui::EscapePresses(*event, {dxButton1}) && !gui::EnterPressesDefault(*event, dxButton2)) {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace quorvane::update
