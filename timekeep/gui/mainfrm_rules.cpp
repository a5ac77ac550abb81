#include "timekeep/gui/mainfrm.h"
#include "timekeep/gui/mainfrm_shared.h"

#include "platform/folders.h"
#include "shared/line_list.h"
#include "timekeep/core/new_rule.h"
#include "timekeep/gui/rules_grid_model.h"

#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>

namespace quorvane::timekeep {
namespace {

constexpr int kRefusalShownMs = 10000;

QStringList NumberItems(int first, int last) {
    QStringList items;
    for (int number = first; number <= last; ++number) {
        items.push_back(QString::number(number));
    }
    return items;
}

QStringList FileItems(const std::filesystem::path& path) {
    QStringList items;
    for (const std::string& line : LoadLines(path)) {
        items.push_back(gui::ToQString(line));
    }
    return items;
}

}  // namespace

// --- Rules editing ----------------------------------------------------------

void TMainForm::AddBtnClick() {
    Timer1->stop();
    try {
        const QStringList filters{tr("Vostrel files (*.vsq)"), tr("Pandrik files (*.pdq)"),
                                  tr("Hollumbe files (*.hbq)"), tr("Ziffrane files (*.zfq)")};
        const QString startDir = settings_.lastProjectDir.empty()
                                     ? openDialogDir_
                                     : gui::ToQString(settings_.lastProjectDir);
        const std::string noted = platform::CurrentDir();
        const QString chosen = env_.dialogs->openFile(this, startDir, filters);
        // The scheduler's files are named relative to its folder, whatever
        // the dialog did to the working directory.
        platform::SetCurrentDir(noted);
        if (!chosen.isEmpty() && !gui::FitsCp1251(chosen)) {
            // The rules file keeps code page 1251 text: such a path would be
            // stored with "?" and lead nowhere.
            showError(tr("The project file cannot be added: its path holds characters that the "
                         "rules file cannot keep. Move or rename it: %1")
                          .arg(QDir::toNativeSeparators(chosen)));
        } else if (!chosen.isEmpty()) {
            const std::string path = gui::FromQString(QDir::toNativeSeparators(chosen));
            const std::size_t split = path.find_last_of(platform::kPathSeparator);
            const std::string name = split == std::string::npos ? path : path.substr(split + 1);
            settings_.lastProjectDir = split == std::string::npos ? "" : path.substr(0, split);
            openDialogDir_ = gui::ToQString(settings_.lastProjectDir);
            // An unreadable list ends the filling here: nothing is saved and
            // the error is shown below.
            InsertNewRule(rules_, name, path, env_.files);
        }
        if (!keepRulesFiles()) {
            SaveRules(rules_, env_.files);
        }
        UpdateRuleStatus(rules_, KindNames::Load(env_.files.types()), env_.clock->now(),
                         onDemandRequested_, statusExtras());
        syncEmailProjects();
    } catch (const std::exception& error) {
        showError(ErrorText(error));
    }
    Timer1->start(kMinuteTickMs);
}

bool TMainForm::isRuleRow(int row) const {
    return row >= 1 && row < rules_.firstEmptyProjectRow();
}

void TMainForm::DeleteBtnClick() {
    // The header row and the empty rows are never deleted.
    if (!isRuleRow(selectedRuleRow_)) {
        setRuleButtons(false);
        return;
    }
    rules_.removeRow(selectedRuleRow_);
    setRuleButtons(false);
    saveRules();
    memoToLog();
    saveLogAndLastDir();
    syncEmailProjects();
}

void TMainForm::MoveUpBtnClick() {
    const int row = selectedRuleRow_;
    if (!isRuleRow(row) || !isRuleRow(row - 1)) {
        return;
    }
    rules_.moveRow(row, row - 1);
    RulesSgClickCell(row - 1, col::kProject);
    selectProjectCell(row - 1);
    saveRules();
    memoToLog();
    saveLogAndLastDir();
}

void TMainForm::MoveDownBtnClick() {
    const int row = selectedRuleRow_;
    if (!isRuleRow(row) || !isRuleRow(row + 1)) {
        return;
    }
    rules_.moveRow(row, row + 1);
    RulesSgClickCell(row + 1, col::kProject);
    selectProjectCell(row + 1);
    saveRules();
    memoToLog();
    saveLogAndLastDir();
}

void TMainForm::RulesSgClickCell(int row, int column) {
    selectedRuleRow_ = row;
    if (row < 1 || rules_.text(column, row).empty()) {
        setRuleButtons(false);
        showNextRun();
        return;
    }
    DeleteBtn->setEnabled(true);
    RunNowBtn->setEnabled(isRuleRow(row));
    MoveDownBtn->setEnabled(!rules_.text(column, row + 1).empty());
    MoveUpBtn->setEnabled(row != 1);
    showNextRun();
}

// The rule runs at the next tick through the same start as a due one; the
// request lives only until then, or until the program ends.
void TMainForm::RunNowBtnClick() {
    const int row = selectedRuleRow_;
    if (!isRuleRow(row)) {
        return;
    }
    if (ModuleForProject(rules_.text(col::kProject, row)) == nullptr) {
        showError(tr("%1 cannot be run: no module of the suite opens this project.")
                      .arg(gui::ToQString(rules_.text(col::kProject, row))));
        return;
    }
    rules_.setRunRequested(row, true);
    updateRuleStatus();
    showNextRun();
}

void TMainForm::RulesSgContextPopup(const QPoint& position) {
    const QModelIndex index = RulesSg->indexAt(position);
    const int row = RulesGridModel::tableRow(index);
    if (!index.isValid() || !isRuleRow(row)) {
        return;
    }
    RulesSgClickCell(row, index.column());
    RulesSg->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    RulesPopup->popup(RulesSg->viewport()->mapToGlobal(position));
}

// The new state reaches check.txt with the next save; the colour follows at
// the next status refresh.
void TMainForm::RulesSgCheckBoxClick(int column, int row, bool) {
    RulesSgClickCell(row, column);
}

CellEditor TMainForm::RulesSgGetEditorType(int column, int row) const {
    CellEditor wanted;
    if (rules_.text(col::kProject, row).empty()) {
        return wanted;
    }
    switch (column) {
        case col::kType:
            wanted.items = FileItems(env_.files.types());
            break;
        case col::kDay:
            wanted.items = NumberItems(1, 31);
            break;
        case col::kDayOfWeek:
            wanted.items = FileItems(env_.files.weekdays());
            break;
        case col::kDays:
            wanted.items = NumberItems(1, 15);
            break;
        case col::kMonth:
            wanted.items = FileItems(env_.files.months());
            break;
        case col::kHour:
            wanted.items = NumberItems(0, 23);
            break;
        case col::kMinute:
            wanted.items = NumberItems(1, 59);
            break;
        default:
            return wanted;
    }
    wanted.list = true;
    return wanted;
}

bool TMainForm::RulesSgCanEditCell(int row, int column) const {
    if (column == col::kStatus || column == col::kPath) {
        return false;
    }
    if (rules_.text(col::kProject, row).empty()) {
        return false;
    }
    if (column < col::kDay || column > col::kMinute) {
        return true;
    }
    try {
        const RuleKind kind =
            KindNames::Load(env_.files.types()).kindOf(rules_.text(col::kType, row));
        // A row of no kind is left to the grid, which allows editing.
        return kind == RuleKind::None || KindUsesColumn(kind, column);
    } catch (const std::exception&) {
        return true;
    }
}

void TMainForm::RulesSgComboChange(int column, int row, int item, const QString& text) {
    rules_.setText(column, row, gui::FromQString(text));
    if (column == col::kType) {
        // The values of the cells the new kind does not use stay as they are.
        ColourKindCells(rules_, row, static_cast<RuleKind>(item));
    }
    saveRules();
}

// The rules end at the first empty Project cell: emptying one would drop the
// rule and every rule below it from the files at the next save.
bool TMainForm::RulesSgValidateText(int column, int row, const QString& text) {
    if (column != col::kProject || !text.isEmpty() || !isRuleRow(row)) {
        return true;
    }
    statusBar()->showMessage(
        tr("A rule's project cannot be left empty: the cell keeps %1. Delete removes a rule.")
            .arg(gui::ToShownQString(rules_.text(col::kProject, row))),
        kRefusalShownMs);
    return false;
}

// Every cell of a rule tells its next run; the path's cell also the path.
QString TMainForm::RulesSgGridHint(int row, int column) const {
    QString next;
    if (isRuleRow(row)) {
        try {
            next = nextRunText(row, KindNames::Load(env_.files.types()), env_.clock->now());
        } catch (const std::exception&) {
            // The kinds could not be read: no next run to tell.
        }
    }
    if (isRuleRow(row)) {
        next += (next.isEmpty() ? QString() : QStringLiteral("\n")) + lastRunText(row);
    }
    if (column != col::kPath) {
        return next;
    }
    const QString path = gui::ToShownQString(rules_.text(column, row));
    return next.isEmpty() ? path : path + QLatin1Char('\n') + next;
}

// The moved rule's Project cell becomes the current one, so the keys go on
// from there; that opens no editor (RulesGridView).
void TMainForm::selectProjectCell(int row) {
    RulesSg->selectionModel()->setCurrentIndex(model_->indexOf(col::kProject, row),
                                               QItemSelectionModel::ClearAndSelect);
}

void TMainForm::setRuleButtons(bool enabled) {
    DeleteBtn->setEnabled(enabled);
    RunNowBtn->setEnabled(enabled);
    MoveUpBtn->setEnabled(enabled);
    MoveDownBtn->setEnabled(enabled);
}

}  // namespace quorvane::timekeep
