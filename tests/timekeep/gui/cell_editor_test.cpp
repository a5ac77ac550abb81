// The in-place editors: which cells each kind may edit, the lists offered,
// and what a pick does.
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>
#include <set>

namespace quorvane::timekeep::test {
namespace {

using CellEditorTest = WindowTest;

// Both ends are included: Numbers(1, 31) gives 31 items, and a first above last gives none.
QStringList Numbers(int first, int last) {
    QStringList items;
    for (int number = first; number <= last; ++number) {
        items << QString::number(number);
    }
    return items;
}

TEST_F(CellEditorTest, EachKindMayEditOnlyTheCellsItUses) {
    const struct {
        RuleKind kind;
        std::set<int> editable;  // among Day ... Minute
    } kinds[] = {
        {RuleKind::Daily, {col::kHour, col::kMinute}},
        {RuleKind::Weekly, {col::kDayOfWeek, col::kHour, col::kMinute}},
        {RuleKind::Monthly, {col::kDay, col::kHour, col::kMinute}},
        {RuleKind::DayMultiple, {col::kDays, col::kHour, col::kMinute}},
        {RuleKind::Yearly, {col::kDay, col::kMonth, col::kHour, col::kMinute}},
        {RuleKind::OnDemand, {}},
    };
    // Rules are added in table order, so grid row r holds kinds[r - 1]; the loop over rows 1 to 6
    // below relies on it. A kind added to the table needs that bound raised.
    for (const auto& k : kinds) {
        addRule(Rule("a.vsq", k.kind));
    }
    // Row 7 holds a type text that is none of the known kinds.
    const int unknown = addRule(Rule("a.vsq"));
    rules.setText(col::kType, unknown, "Sometimes");
    TMainForm& window = open();

    for (int row = 1; row <= 6; ++row) {
        for (int column = 0; column < col::kCount; ++column) {
            // Project, type and last start may be edited whatever the kind; the other columns only
            // when the kind's set names them. Row 6, On demand, therefore has just these three.
            const bool expected = column == col::kProject || column == col::kType ||
                                  column == col::kLastStart ||
                                  kinds[row - 1].editable.count(column) > 0;
            EXPECT_EQ(window.RulesSgCanEditCell(row, column), expected)
                << "row " << row << " column " << column;
        }
    }
    for (int column = 0; column < col::kCount; ++column) {
        // With an unknown type the grid cannot tell which cells are used, so all are open but
        // status and path. The row after it holds no rule and offers nothing.
        const bool anyButStatusAndPath = column != col::kStatus && column != col::kPath;
        EXPECT_EQ(window.RulesSgCanEditCell(unknown, column), anyButStatusAndPath) << column;
        EXPECT_FALSE(window.RulesSgCanEditCell(unknown + 1, column)) << "empty row " << column;
    }
    // The view asks the same question.
    const QModelIndex onDemandHour = window.RulesSg->model()->index(5, col::kHour);
    // Model rows count from 0 and the form's rows from 1, so model row 5 is the On demand rule in
    // row 6. Its hour is closed, while the same column in the Daily row is open.
    EXPECT_FALSE(window.RulesSg->model()->flags(onDemandHour) & Qt::ItemIsEditable);
    EXPECT_TRUE(window.RulesSg->model()->flags(onDemandHour.siblingAtRow(0)) & Qt::ItemIsEditable);
}

TEST_F(CellEditorTest, ListsOfferTheFilesLinesAndTheNumbers) {
    addRule(Rule("a.vsq"));
    TMainForm& window = open();
    const struct {
        int column;
        QStringList items;
    } lists[] = {
        {col::kType, {"Daily", "Weekly", "Monthly", "Day multiple", "Yearly", "On demand"}},
        {col::kDay, Numbers(1, 31)},
        {col::kDayOfWeek,
         {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}},
        {col::kDays, Numbers(1, 15)},
        {col::kMonth, {}},
        {col::kHour, Numbers(0, 23)},
        {col::kMinute, Numbers(1, 59)},
    };
    // RulesSgGetEditorType takes the column first and then the row, the reverse of
    // RulesSgCanEditCell and RulesSgGridHint.
    for (const auto& list : lists) {
        const CellEditor wanted = window.RulesSgGetEditorType(list.column, 1);
        EXPECT_TRUE(wanted.list) << list.column;
        // The month entry in the table is left empty because only the count and the first name are
        // compared here.
        if (list.column == col::kMonth) {
            EXPECT_EQ(wanted.items.size(), 12);
            EXPECT_EQ(wanted.items.front(), "January");
        } else {
            EXPECT_EQ(wanted.items, list.items) << list.column;
        }
    }
    // These two cells may be edited, but as free text without a list.
    for (int column : {col::kProject, col::kLastStart}) {
        EXPECT_FALSE(window.RulesSgGetEditorType(column, 1).list) << column;
    }
    EXPECT_FALSE(window.RulesSgGetEditorType(col::kType, 2).list);  // no rule in row 2
    EXPECT_EQ(window.RulesSgGridHint(1, col::kPath),
              "C:\\Sites\\a.vsq\nNext run: due now\nLast run: never");
    EXPECT_EQ(window.RulesSgGridHint(1, col::kProject), "Next run: due now\nLast run: never");
}

TEST_F(CellEditorTest, PickingAnotherTypeReshadesTheRowAndSaves) {
    addRule(Rule("a.vsq").onDay("9", "March"));
    TMainForm& window = open();
    QTableView* grid = window.RulesSg;
    const QModelIndex type = grid->model()->index(0, col::kType);
    grid->edit(type);
    auto* combo = grid->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());  // only the list's items are accepted
    EXPECT_EQ(combo->currentText(), "Daily");
    // Only the popup is closed; the editor stays open, so the pick below can still be made through
    // it.
    combo->hidePopup();

    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it by hand to stand for the pick.
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(col::kType, 1), "Weekly");
    EXPECT_EQ(window.rules().colour(col::kDayOfWeek, 1), kUsedCellColour);
    // A Weekly rule uses neither day, days nor month, so those cells are shaded as unused.
    for (int unused : {col::kDay, col::kDays, col::kMonth}) {
        EXPECT_EQ(window.rules().colour(unused, 1), kUnusedCellColour) << unused;
    }
    // Shading does not clear the text: the day and month of the earlier type are still there.
    EXPECT_EQ(cell(col::kDay, 1), "9");
    EXPECT_EQ(cell(col::kMonth, 1), "March");
    EXPECT_NE(read("rules.sg").find("2,1,Weekly"), std::string::npos);
}

TEST_F(CellEditorTest, PickingTheItemTheCellHoldsSavesTheRules) {
    addRule(Rule("a.vsq"));
    TMainForm& window = open();
    // The file is removed once the window is open, so finding it at the end proves that the pick
    // wrote it, even though the cell's text did not change.
    std::filesystem::remove(files.rules());
    QTableView* grid = window.RulesSg;
    grid->edit(grid->model()->index(0, col::kType));
    auto* combo = grid->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    combo->hidePopup();
    emit combo->activated(combo->currentIndex());
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(col::kType, 1), "Daily");
    EXPECT_TRUE(std::filesystem::exists(files.rules()));
}

// The list opens on its first item when the cell's text is none of its
// items; leaving it without a pick must not put that item in the cell.
TEST_F(CellEditorTest, ClosingAListWithoutAPickLeavesTheCellAndTheFiles) {
    const struct {
        const char* what;
        RuleKind kind;
        int column;
        std::string text;
    } cases[] = {
        {"a type no list holds", RuleKind::Daily, col::kType, "Bogus"},
        {"a Russian weekday under an English week.txt", RuleKind::Weekly, col::kDayOfWeek,
         "\xC2\xEE\xF1\xEA\xF0\xE5\xF1\xE5\xED\xFC\xE5"},  // Sunday, code page 1251
        {"minute 0, which only the file can give", RuleKind::Daily, col::kMinute, "0"},
    };
    // Case n lands in grid row n + 1, which the loop over rows 1 to 3 relies on.
    for (const auto& c : cases) {
        const int row = addRule(Rule("a.vsq", c.kind));
        rules.setText(c.column, row, c.text);
    }
    TMainForm& window = open();
    window.activateWindow();
    QTableView* grid = window.RulesSg;
    // No way of leaving a list may save, so the file must still be missing after every round.
    std::filesystem::remove(files.rules());
    auto settle = [] {
        QCoreApplication::processEvents();
        // processEvents leaves deferred deletions pending, so they are sent here. Otherwise a
        // closed editor would still be found as a child of the grid.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Takes the form's row, counted from 1, and turns it into the model's row, counted from 0.
    auto clickCell = [&](int column, int row) {
        const QRect rect = grid->visualRect(grid->model()->index(row - 1, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
        settle();
    };
    // A wheel turned where the list was, as to scroll the grid: over the
    // closed box if one were left, else over the cell.
    auto turnWheel = [&](QWidget* over, QPoint at) {
        // An angle of -120 is one notch downwards. On a closed combo box that would step to the
        // next item, a change nobody picked.
        QWheelEvent wheel(QPointF(at), QPointF(over->mapToGlobal(at)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(over, &wheel);
    };
    enum class Leave {
        EscapeThenClickElsewhere,
        ClickElsewhereTwice,
        EscapeThenFocusElsewhere,
        EscapeThenWheelThenClickElsewhere,
    };
    for (int row = 1; row <= 3; ++row) {
        const auto& c = cases[row - 1];
        SCOPED_TRACE(c.what);
        // Each way of leaving starts from the same state, because the round before must have
        // closed its editor and kept the text.
        for (const Leave leave :
             {Leave::EscapeThenClickElsewhere, Leave::ClickElsewhereTwice,
              Leave::EscapeThenWheelThenClickElsewhere, Leave::EscapeThenFocusElsewhere}) {
            SCOPED_TRACE(static_cast<int>(leave));
            clickCell(c.column, row);
            // The editor may be deleted during settle(). QPointer then turns null, which the wheel
            // case tests before choosing its target.
            QPointer<QComboBox> combo = grid->findChild<QComboBox*>();
            ASSERT_NE(combo, nullptr);
            ASSERT_TRUE(combo->view()->isVisible());  // the list dropped down
            EXPECT_EQ(combo->currentIndex(), 0);      // on its first item
            // Another row is clicked each time: 1 goes to 2, 2 to 3 and 3 back to 1. The path cell
            // cannot be edited, so the click opens no editor of its own.
            const int elsewhere = row == 3 ? 1 : row + 1;
            switch (leave) {
                case Leave::EscapeThenClickElsewhere:
                    // The key goes to the list's view, since the open popup is what takes keys.
                    QTest::keyClick(combo->view(), Qt::Key_Escape);
                    settle();
                    clickCell(col::kPath, elsewhere);
                    break;
                case Leave::ClickElsewhereTwice:
                    clickCell(col::kPath, elsewhere);  // closes the list
                    // The first click is spent on closing the popup; the second reaches the grid.
                    clickCell(col::kPath, elsewhere);
                    break;
                case Leave::EscapeThenFocusElsewhere:
                    QTest::keyClick(combo->view(), Qt::Key_Escape);
                    settle();
                    window.LogMemo->setFocus();
                    settle();
                    break;
                case Leave::EscapeThenWheelThenClickElsewhere: {
                    // Taken before Escape, as the box may be gone afterwards and its place is
                    // still needed to aim the wheel at the grid.
                    const QRect at = combo->geometry();
                    QTest::keyClick(combo->view(), Qt::Key_Escape);
                    settle();
                    if (combo) {
                        turnWheel(combo, combo->rect().center());
                    } else {
                        turnWheel(grid->viewport(), at.center());
                    }
                    settle();
                    clickCell(col::kPath, elsewhere);
                    break;
                }
            }
            EXPECT_EQ(grid->findChild<QComboBox*>(), nullptr) << "the editor is still open";
            EXPECT_EQ(cell(c.column, row), c.text);
        }
    }
    // Checked once for all twelve rounds, three cells left in four ways each.
    EXPECT_FALSE(std::filesystem::exists(files.rules())) << "the rules were saved";
}

TEST_F(CellEditorTest, ClickingTheCheckBoxSwitchesTheRuleAndSelectsIt) {
    addRule(Rule("a.vsq"));
    addRule(Rule("b.vsq"));
    TMainForm& window = open();
    QTableView* grid = window.RulesSg;
    // Model row 1 is the second rule, row 2 to the form.
    const QModelIndex project = grid->model()->index(1, col::kProject);
    QStyleOptionViewItem option;
    option.initFrom(grid->viewport());
    option.rect = grid->visualRect(project);
    // The style sets room aside for a check box only when the option carries this feature; the
    // click needs that rectangle's centre.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.center());

    // Only the clicked rule is switched off. The click also selects its row, which is what enables
    // the delete button.
    EXPECT_FALSE(window.rules().ruleEnabled(2));
    EXPECT_TRUE(window.rules().ruleEnabled(1));
    EXPECT_EQ(window.selectedRuleRow(), 2);
    EXPECT_TRUE(window.DeleteBtn->isEnabled());
    // Saved with the next save, not at once.
    EXPECT_EQ(lines("check.txt"), (std::vector<std::string>{"1", "1"}));
}

TEST_F(CellEditorTest, AnUnreadableListIsReportedAndOpensNoEditor) {
    addRule(Rule("a.vsq", RuleKind::Weekly));
    TMainForm& window = open();
    // Removed after the window has opened, so the failure comes from reading the list when the
    // editor is asked for.
    std::filesystem::remove(files.weekdays());
    const QModelIndex weekday = window.RulesSg->model()->index(0, col::kDayOfWeek);
    window.RulesSg->edit(weekday);
    // One error for one attempt: the failure is reported once, and no empty list is left open in
    // the cell.
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(window.RulesSg->findChild<QComboBox*>(), nullptr);
}

}  // namespace
}  // namespace quorvane::timekeep::test
