#include "timekeep/gui/rules_list_editor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

namespace quorvane::timekeep {

bool OpensList(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
        case Qt::Key_F4:
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Space:
            return modifiers == Qt::NoModifier;
        case Qt::Key_Down:
        case Qt::Key_Up:
            return modifiers == Qt::AltModifier;
        default:
            return false;
    }
}

bool TypesText(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    const QString text = event.text();
    return !text.isEmpty() && text.front().isPrint() && text.front() != QLatin1Char(' ');
}

RulesListEditor::RulesListEditor(QWidget* parent) : QComboBox(parent) {
    setEditable(false);  // only the list's items can be chosen
    // The popup's own search would match "1" to the 12 it stands on; the
    // typed number goes through typeAhead instead. Its frame going away is
    // the list closing, however it closed.
    view()->installEventFilter(this);
    if (QWidget* frame = view()->parentWidget()) {
        frame->installEventFilter(this);
    }
}

void RulesListEditor::typeAhead(const QString& text) {
    if (!typedAt_.isValid() || typedAt_.elapsed() > QApplication::keyboardInputInterval()) {
        typed_.clear();
    }
    typedAt_.restart();
    auto find = [this](const QString& wanted) {
        const int equal = findText(wanted, Qt::MatchFixedString);
        return equal >= 0 ? equal : findText(wanted, Qt::MatchStartsWith);
    };
    QString wanted = typed_ + text;
    int item = find(wanted);
    if (item < 0 && !typed_.isEmpty()) {
        wanted = text;
        item = find(wanted);
    }
    typed_ = item >= 0 ? wanted : QString();
    if (item < 0) {
        return;
    }
    if (view()->isVisible()) {
        view()->setCurrentIndex(model()->index(item, modelColumn(), rootModelIndex()));
    } else {
        setCurrentIndex(item);
    }
}

void RulesListEditor::keyPressEvent(QKeyEvent* event) {
    if (OpensList(*event)) {
        showPopup();
        return;
    }
    if (TypesText(*event)) {
        typeAhead(event->text());
        showPopup();
        return;
    }
    // Escape, an arrow, Home, Page Down...: the box closes and the key goes
    // on up to the grid, which moves as if no box had been there.
    emit dismissed();
    event->ignore();
}

bool RulesListEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            hidePopup();
            emit tabbed(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (TypesText(*key)) {
            typeAhead(key->text());
            return true;
        }
    } else if (watched != view() && event->type() == QEvent::Hide) {
        // A pick comes after the frame has gone: wait for it before deciding.
        QTimer::singleShot(0, this, [self = QPointer<RulesListEditor>(this)] {
            if (self && !self->picked_ && !self->view()->isVisible()) {
                emit self->dismissed();
            }
        });
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace quorvane::timekeep
