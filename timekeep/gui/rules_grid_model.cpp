/*
 * Adapts the rules table to Qt's model interface without keeping a copy of the cells. Reads go
 * straight to the table, shifted by one row for the header, and edits are written straight back to
 * it. Changes in the table come in through its onChanged callback and leave as model signals,
 * which is how the view learns of them. Decisions the table cannot make, such as which cells are
 * editable, are asked of optional callbacks that the owner sets.
 */
#include "timekeep/gui/rules_grid_model.h"

#include "gui_common/text.h"
#include "timekeep/core/rule_status.h"
#include "timekeep/gui/rule_texts.h"

#include <QColor>
#include <QCoreApplication>

namespace quorvane::timekeep {
namespace {

// The header texts are stored in rules.sg in English; they are shown in the
// interface's language.
const char* const kHeaderTexts[] = {
    QT_TRANSLATE_NOOP("RulesHeader", "Project"), QT_TRANSLATE_NOOP("RulesHeader", "Type"),
    QT_TRANSLATE_NOOP("RulesHeader", "Day"),     QT_TRANSLATE_NOOP("RulesHeader", "D. of week"),
    QT_TRANSLATE_NOOP("RulesHeader", "Days"),    QT_TRANSLATE_NOOP("RulesHeader", "Month"),
    QT_TRANSLATE_NOOP("RulesHeader", "Hour"),    QT_TRANSLATE_NOOP("RulesHeader", "Minute"),
    QT_TRANSLATE_NOOP("RulesHeader", "Path"),
};

}  // namespace

// The table is held by reference and must outlive the model. Assigning onChanged replaces any
// earlier handler, so a table reports to one model at a time.
RulesGridModel::RulesGridModel(RulesTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    (void)kHeaderTexts;
    table_.onChanged = [this](RulesTable::Change change) { tableChanged(change); };
}

void RulesGridModel::tableChanged(RulesTable::Change change) {
    // Column widths are not model data, so there is nothing to announce.
    if (change == RulesTable::Change::Widths) {
        return;
    }
    if (change == RulesTable::Change::Cells) {
        // With no rules the last row would be -1 and the index invalid; the header may still have
        // changed and is announced either way.
        if (rowCount() > 0) {
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        }
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        return;
    }
    // The table has already changed shape: only a reset tells the view so.
    beginResetModel();
    endResetModel();
}

// Five table rows give four view rows, and a table without even a header gives 0 rather than -1. A
// valid parent has no children because the grid is flat.
int RulesGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || table_.rowCount() < 1 ? 0 : table_.rowCount() - 1;
}

int RulesGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.columnCount();
}

QVariant RulesGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const int column = index.column();
    const int row = tableRow(index);
    switch (role) {
        case Qt::DisplayRole:
            if (column == col::kType || column == col::kDayOfWeek || column == col::kMonth) {
                return ShownRuleText(gui::ToShownQString(table_.text(column, row)));
            }
            // Laid out on every repaint; a huge cell must not hold up the window.
            return gui::ToShownQString(table_.text(column, row));
        // The editor gets the table's own text, untranslated: the list editor looks for it among
        // items that carry the file's texts, not the shown ones.
        case Qt::EditRole:
            return gui::ToQString(table_.text(column, row));
        case Qt::CheckStateRole: {
            const CheckBox box = table_.checkBox(column, row);
            if (box == CheckBox::None) {
                return {};
            }
            return box == CheckBox::Checked ? Qt::Checked : Qt::Unchecked;
        }
        case Qt::BackgroundRole:
            if (const auto colour = table_.colour(column, row)) {
                return QColor(colour->red, colour->green, colour->blue);
            }
            return {};
        case Qt::AccessibleTextRole:
            // The status is a colour on screen; a screen reader says it.
            return column == col::kStatus ? statusWords(row) : QVariant();
        case Qt::ToolTipRole: {
            QString hint = gridHint ? gridHint(row, column) : QString();
            // The colour's meaning in words, for those who cannot tell it.
            if (const QVariant words = column == col::kStatus ? statusWords(row) : QVariant();
                words.isValid()) {
                // The status words come first and the window's hint follows on a new line; either
                // may stand alone.
                hint = hint.isEmpty() ? words.toString() : words.toString() + '\n' + hint;
            }
            return hint.isEmpty() ? QVariant() : QVariant(hint);
        }
        default:
            return {};
    }
}

// Takes a table row, not a view row. The words are derived from the cell's colour, so a new status
// colour needs a branch here as well, or the tooltip and the screen reader say nothing about it.
QVariant RulesGridModel::statusWords(int row) const {
    // Rows from the first one without a project on hold no rule, so a colour there gets no words.
    if (row >= table_.firstEmptyProjectRow()) {
        return {};
    }
    const auto colour = table_.colour(col::kStatus, row);
    if (!colour) {
        return {};
    }
    if (*colour == kScannedColour) {
        return tr("started");
    }
    if (*colour == kWaitingColour) {
        return tr("waiting");
    }
    if (*colour == kEndedColour) {
        return tr("ended without finishing");
    }
    // One colour covers two cases; whether the rule is enabled tells them apart.
    if (*colour == kIdleColour) {
        return table_.ruleEnabled(row) ? tr("not due today") : tr("switched off");
    }
    return {};
}

QVariant RulesGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    // Table row 0 holds the headers. A header with no translation is shown as stored.
    const std::string& text = table_.text(section, 0);
    return QCoreApplication::translate("RulesHeader", text.c_str());
}

Qt::ItemFlags RulesGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int row = tableRow(index);
    if (table_.checkBox(index.column(), row) != CheckBox::None) {
        flags |= Qt::ItemIsUserCheckable;
    }
    // Without a canEdit callback no cell is editable, though check boxes can still be clicked.
    if (canEdit && canEdit(row, index.column())) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool RulesGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) {
        return false;
    }
    const int column = index.column();
    const int row = tableRow(index);
    if (role == Qt::CheckStateRole) {
        if (table_.checkBox(column, row) == CheckBox::None) {
            return false;
        }
        // Only a full check counts; a partial state is stored as unchecked.
        const bool checked = value.toInt() == Qt::Checked;
        table_.setCheckBox(column, row, checked ? CheckBox::Checked : CheckBox::Unchecked);
        // Called after the table holds the new state, so the handler can read it back. The column
        // comes first here, unlike in canEdit and gridHint.
        if (checkBoxClicked) {
            checkBoxClicked(column, row, checked);
        }
        return true;
    }
    if (role == Qt::EditRole) {
        // A typed Project or last-start text reaches the files with the next save.
        table_.setText(column, row, gui::FromQString(value.toString()));
        return true;
    }
    return false;
}

}  // namespace quorvane::timekeep
