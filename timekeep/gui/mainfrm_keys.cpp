#include "timekeep/gui/mainfrm.h"

#include "gui_common/window_keys.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quorvane::timekeep {

// Tab runs as the window reads: the buttons above the grid left to right,
// the grid, the server boxes, the log, then the buttons below it.
void TMainForm::buildKeyboardOrder() {
    gui::SetTabOrder({AddBtn, DeleteBtn, RunNowBtn, MoveUpBtn, MoveDownBtn, RulesSg, ServerChk,
                      GetChk, LogMemo, dxButton2, dxButton1});
    gui::EnterPressesFocusedButtons(this);
    dxButton1->setDefault(true);
}

// What the controls left: Enter with the focus on a check box is OK, which
// sends the window to the tray.
void TMainForm::keyPressEvent(QKeyEvent* event) {
    if (!gui::EnterPressesDefault(*event, dxButton1)) {
        QMainWindow::keyPressEvent(event);
    }
}

}  // namespace quorvane::timekeep
