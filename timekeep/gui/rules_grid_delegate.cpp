#include "timekeep/gui/rules_grid_delegate.h"

#include "gui_common/reason_text.h"
#include "gui_common/text.h"
#include "timekeep/gui/rule_texts.h"
#include "timekeep/gui/rules_grid_model.h"
#include "timekeep/gui/rules_list_editor.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <exception>

namespace quorvane::timekeep {

QWidget* RulesGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    CellEditor wanted;
    try {
        if (editorType) {
            wanted = editorType(index.column(), RulesGridModel::tableRow(index));
        }
    } catch (const std::exception& error) {
        if (showError) {
            showError(gui::ReasonText(error));
        }
        return nullptr;
    }
    if (!wanted.list) {
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    auto* combo = new RulesListEditor(parent);
    // Each item shows in the user's language and carries the file's text.
    for (const QString& item : wanted.items) {
        combo->addItem(ShownRuleText(item), item);
    }
    auto* self = const_cast<RulesGridDelegate*>(this);
    connect(combo, &QComboBox::activated, self, [self, combo](int) {
        combo->markPicked();
        emit self->commitData(combo);
        emit self->closeEditor(combo);
    });
    connect(combo, &RulesListEditor::dismissed, self,
            [self, combo] { emit self->closeEditor(combo, QAbstractItemDelegate::NoHint); });
    connect(combo, &RulesListEditor::tabbed, self, [self, combo](bool next) {
        emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
        if (self->leaveGrid) {
            self->leaveGrid(next);
        }
    });
    QTimer::singleShot(0, combo, &QComboBox::showPopup);
    return combo;
}

void RulesGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // The view fills an open editor again whenever the grid's cells are
    // told changed (a status colour every second, the rules after a tick):
    // that would undo what the user has typed or highlighted so far.
    static const char* const kFilled = "quorvaneEditorFilled";
    if (editor->property(kFilled).toBool()) {
        return;
    }
    editor->setProperty(kFilled, true);
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (combo == nullptr) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // The list opens on the cell's text, or on its first item.
    const int item = combo->findData(index.data(Qt::EditRole).toString());
    combo->setCurrentIndex(item >= 0 ? item : 0);
}

void RulesGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    auto* combo = qobject_cast<RulesListEditor*>(editor);
    if (combo == nullptr) {
        const QString text = editor->property("text").toString();
        if (acceptText && !acceptText(index.column(), RulesGridModel::tableRow(index), text)) {
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // Only a pick commits, even one of the item the cell holds (the rules
    // are saved). Escape, a click elsewhere or the focus leaving change
    // nothing: a cell whose text is not among the items (from the file, or
    // a list file in another language) would otherwise take the item the
    // list opened on.
    if (!combo->picked() || combo->currentIndex() < 0) {
        return;
    }
    if (comboChange) {
        comboChange(index.column(), RulesGridModel::tableRow(index), combo->currentIndex(),
                    combo->currentData().toString());
    }
}

// A closed list would take the wheel as a pick, item by item, and commit
// it: a wheel turned to scroll the grid over the cell after Escape changed
// the rule. Here the wheel goes on to the grid instead.
bool RulesGridDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* combo = qobject_cast<RulesListEditor*>(watched);
    if (event->type() == QEvent::Wheel && combo != nullptr) {
        event->ignore();
        return true;
    }
    auto* editor = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::KeyPress || editor == nullptr) {
        return QStyledItemDelegate::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        // A list commits only on a pick; typed text goes in as on any move.
        if (combo == nullptr) {
            emit commitData(editor);
        }
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (leaveGrid) {
            leaveGrid(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        }
        return true;
    }
    if (combo != nullptr && OpensList(*key)) {
        combo->showPopup();  // Enter on a closed list opens it rather than closing it
        return true;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

}  // namespace quorvane::timekeep
