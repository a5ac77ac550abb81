// The settings dialog within reach of everyone: sized to the screen, its
// settings scrolling where the screen is small, and each field named for
// screen readers.
#include "timekeep/gui/settingsfrm.h"

#include "gui_common/accessibility.h"
#include "gui_common/window_fit.h"
#include "timekeep/gui/up_down.h"

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QStyle>
#include <algorithm>

namespace quorvane::timekeep {

// Sized before Qt places it, so that it is placed whole on the screen.
void TSettingsForm::setVisible(bool visible) {
    if (visible) {
        fitToScreen();
    }
    QDialog::setVisible(visible);
}

// The dialog is as large as its settings need, as far as the screen allows.
void TSettingsForm::fitToScreen() {
    const QSize content = Scroller->widget()->sizeHint();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize room = gui::ScreenRoom(*this);
    const QMargins margins = layout()->contentsMargins();
    const int chrome = margins.top() + margins.bottom() + layout()->spacing() +
                       layout()->itemAt(1)->sizeHint().height();
    const int height = std::min(content.height(), room.height() - chrome);
    // Where the settings scroll, the bar takes room beside them.
    const int width = std::min(content.width() + (height < content.height() ? bar : 0),
                               room.width() - margins.left() - margins.right());
    Scroller->setMinimumSize(width, height);
    setFixedSize(width + margins.left() + margins.right(), height + chrome);
}

// Each field is named by what labels it; the pause and the folder are
// labelled by the check boxes before them.
void TSettingsForm::nameFields() {
    const auto labelOf = [](const QCheckBox* box) {
        QString name = gui::SpokenCaption(box->text());
        if (name.endsWith(QLatin1Char(':'))) {
            name.chop(1);
        }
        return name;
    };
    PauseEdt->setAccessibleName(labelOf(PauseChk));
    PauseUD->setAccessibleName(labelOf(PauseChk));
    DirEdt->setAccessibleName(labelOf(DirectoryChk));
    gui::NameControls(*this);
}

}  // namespace quorvane::timekeep
