// Add, Delete, Move up and Move down: what they save, select and enable.
#include "window_fixture.h"

#include "platform/folders.h"
#include "timekeep/core/rule_status.h"
#include "timekeep/core/rules_files.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <filesystem>

namespace quorvane::timekeep::test {
namespace {

// Gives the tests two views of the same table, the one the window holds and the one on disk, so
// that an edit can be checked in both. The helpers that read form need open() to have been called
// first.
class RulesEditingTest : public WindowTest {
protected:
    // The expected state of the three buttons in the order Delete, Move up, Move down. The
    // defaulted comparison lets one EXPECT_EQ check them together.
    struct Buttons {
        bool remove, up, down;
        bool operator==(const Buttons&) const = default;
    };
    Buttons buttons() const {
        return {form->DeleteBtn->isEnabled(), form->MoveUpBtn->isEnabled(),
                form->MoveDownBtn->isEnabled()};
    }
    // Rule rows start at 1, as row 0 is the header, and end before the first row with an empty
    // project. A table without rules gives an empty list.
    std::vector<std::string> projects() const {
        std::vector<std::string> names;
        for (int row = 1; row < form->rules().firstEmptyProjectRow(); ++row) {
            names.push_back(cell(col::kProject, row));
        }
        return names;
    }
    // The Project cells as rules.sg holds them, in row order.
    std::vector<std::string> savedProjects() const {
        // Loaded into a fresh table, so the result shows what was written to disk and nothing that
        // only the window remembers.
        RulesTable saved;
        LoadRules(saved, files);
        std::vector<std::string> names;
        for (int row = 1; row < saved.firstEmptyProjectRow(); ++row) {
            names.push_back(saved.text(col::kProject, row));
        }
        return names;
    }
    // SuiteDirOf ends its result with a separator, so "projects" can follow directly. An empty
    // name gives the folder with its separator, to which a test can append a file name of its own.
    std::string projectPath(const std::string& name) const {
        return SuiteDirOf(FromOsPath(files.dir)) + "projects" + platform::kPathSeparator + name;
    }
};

TEST_F(RulesEditingTest, AddPutsANewDailyRuleOnTopAndSavesAndSynchronises) {
    addRule(Rule("old.vsq"));
    open();
    form->RulesSgClickCell(1, col::kProject);
    // One answer only. The second AddBtnClick below finds none left and counts as cancelled, but
    // still records the folder the dialog started in.
    dialogs.fileAnswers = {QString::fromStdString(projectPath("site.pdq"))};
    form->AddBtnClick();

    EXPECT_EQ(dialogs.openFilters,
              (QStringList{"Vostrel files (*.vsq)", "Pandrik files (*.pdq)",
                           "Hollumbe files (*.hbq)", "Ziffrane files (*.zfq)"}));
    EXPECT_EQ(dialogs.openStartDirs.front().toStdString(), SuiteDirOf(FromOsPath(files.dir)));
    // Indexed by column number. The loop starts at 1, so entry 0 is never compared. A column added
    // to the table needs an entry here too, or the loop reads past the end.
    const std::vector<std::string> expected{"",  "site.pdq", "Daily", "1", "Monday",
                                            "1", "January",  "0",     "1", projectPath("site.pdq"),
                                            "0"};
    for (int column = 1; column < col::kCount; ++column) {
        EXPECT_EQ(cell(column, 1), expected[column]) << "column " << column;
    }
    EXPECT_TRUE(form->rules().ruleEnabled(1));
    // A daily rule needs an hour but no day, and the colours of the two cells tell them apart.
    EXPECT_EQ(form->rules().colour(col::kDay, 1), kUnusedCellColour);
    EXPECT_EQ(form->rules().colour(col::kHour, 1), kUsedCellColour);
    EXPECT_EQ(form->rules().colour(col::kStatus, 1), kWaitingColour);
    // The new rule goes in above the selected one and is saved in that order.
    EXPECT_EQ(savedProjects(), (std::vector<std::string>{"site.pdq", "old.vsq"}));
    EXPECT_EQ(lines("check.txt"), (std::vector<std::string>{"1", "1"}));
    // This list does not follow the row order: site.pdq is rule 1 but its entry stands after that
    // of old.vsq.
    EXPECT_EQ(lines("emproject.txt"),
              (std::vector<std::string>{"$common e-mail!", "$old.vsq!", "$site.pdq!"}));
    // Kept without a trailing separator, unlike the suite folder in which the first dialog
    // started.
    EXPECT_EQ(form->lastProjectDir(), SuiteDirOf(FromOsPath(files.dir)) + "projects");
    // The tick must be running again after the dialog, at its full minute of 60000 ms, or no rule
    // would start any more.
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 60000);

    // The next Add starts in the folder of this one; the selection kept its
    // row number, so Delete now takes the rule that moved into row 1.
    form->AddBtnClick();
    EXPECT_EQ(dialogs.openStartDirs.back().toStdString(),
              SuiteDirOf(FromOsPath(files.dir)) + "projects");
    EXPECT_EQ(form->selectedRuleRow(), 1);
    form->DeleteBtnClick();
    EXPECT_EQ(projects(), std::vector<std::string>{"old.vsq"});
}

// rules.sg keeps code page 1251: a path it cannot hold is refused by name,
// never stored with "?".
TEST_F(RulesEditingTest, AProjectPathOutsideTheCodePageIsRefusedByName) {
    addRule(Rule("old.vsq"));
    open();
    // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
    // and the "e" of "es" would be read as one.
    const QString chosen = QString::fromStdString(projectPath("")) + QString::fromUtf8(
                                                                         "Donn\xC3\xA9"
                                                                         "es.vsq");
    dialogs.fileAnswers = {chosen};
    form->AddBtnClick();

    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(
        dialogs.errors.front().contains(QString::fromUtf8("Donn\xC3\xA9"
                                                          "es.vsq")))
        << dialogs.errors.front().toStdString();
    EXPECT_EQ(projects(), std::vector<std::string>{"old.vsq"});
    // Both views are checked: the refused path must reach neither the window's table nor the saved
    // file.
    EXPECT_EQ(savedProjects(), std::vector<std::string>{"old.vsq"});
    EXPECT_TRUE(form->Timer1->isActive());

    // Cyrillic is the code page's own and is taken.
    dialogs.fileAnswers = {QString::fromStdString(projectPath("")) +
                           QString::fromUtf8("\xD1\x81\xD0\xB0\xD0\xB9\xD1\x82.vsq")};
    form->AddBtnClick();
    // The cells hold code page 1251 bytes, not UTF-8. Each two-byte letter of the chosen name
    // becomes one byte: D1 81 is stored as F1, D0 B0 as E0.
    EXPECT_EQ(projects(), (std::vector<std::string>{"\xF1\xE0\xE9\xF2.vsq", "old.vsq"}));
}

TEST_F(RulesEditingTest, ACancelledAddStillSavesAndSynchronises) {
    addRule(Rule("a.vsq"));
    // One entry without a rule, while the rule a.vsq has no entry. Synchronising has to drop the
    // first and add the second.
    write("emproject.txt", "$common e-mail!\r\n$gone.vsq!x@example.com#\r\n");
    open();
    // Removed after open(), so the rules read back below can only have been written by the
    // cancelled Add.
    std::filesystem::remove(files.rules());
    form->AddBtnClick();  // no answer: cancelled

    EXPECT_EQ(savedProjects(), std::vector<std::string>{"a.vsq"});
    EXPECT_EQ(lines("emproject.txt"), (std::vector<std::string>{"$common e-mail!", "$a.vsq!"}));
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("|").toStdString();
}

TEST_F(RulesEditingTest, AddWithAnUnreadableListSavesNothingAndReArmsTheTick) {
    addRule(Rule("old.vsq"));
    open();
    const std::string saved = read("rules.sg");
    // The list of months is taken away only after open() has run, so that the window opens
    // normally and the failure falls into the Add.
    std::filesystem::remove(files.months());
    dialogs.fileAnswers = {QString::fromStdString(projectPath("site.vsq"))};
    form->AddBtnClick();
    EXPECT_EQ(dialogs.errors.size(), 1);
    // The whole file is compared byte for byte, so a partly filled new row would show up as well.
    EXPECT_EQ(read("rules.sg"), saved);
    // The failing path has to arm the tick again just like the successful one; otherwise one
    // unreadable file would stop the schedule.
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(form->Timer1->interval(), 60000);
}

TEST_F(RulesEditingTest, ClicksSetTheButtonsAndTheHeaderIsNeverATarget) {
    addRule(Rule("a.vsq"));
    addRule(Rule("b.vsq"));
    addRule(Rule("c.vsq"));
    open();
    EXPECT_EQ(buttons(), (Buttons{false, false, false}));

    // The first rule cannot go up, the last cannot go down, and the status column offers nothing
    // even on a rule. Row 4 is the first empty row. The header comes last on purpose, as the
    // handlers called after the loop act on that selection.
    const struct {
        int row, column;
        Buttons expected;
    } clicks[] = {
        {1, col::kProject, {true, false, true}},   {2, col::kType, {true, true, true}},
        {3, col::kProject, {true, true, false}},   {2, col::kStatus, {false, false, false}},
        {4, col::kProject, {false, false, false}}, {0, col::kProject, {false, false, false}},
    };
    for (const auto& click : clicks) {
        form->RulesSgClickCell(click.row, click.column);
        EXPECT_EQ(buttons(), click.expected) << "row " << click.row << " column " << click.column;
    }
    // Row 0 is the header: nothing is deleted or moved.
    form->DeleteBtnClick();
    // Called directly, past the disabled buttons, so the handlers themselves must turn row 0 away.
    form->MoveDownBtnClick();
    form->MoveUpBtnClick();
    EXPECT_EQ(projects(), (std::vector<std::string>{"a.vsq", "b.vsq", "c.vsq"}));
}

TEST_F(RulesEditingTest, DeleteRemovesTheSelectedRuleSavesAndDropsItsRecord) {
    addRule(Rule("a.vsq"));
    addRule(Rule("b.vsq"));
    addRule(Rule("c.vsq"));
    open();
    // Delete saves the log along with the rules, and this text shows it arriving in stat.txt.
    form->LogMemo->setPlainText("kept");
    form->RulesSgClickCell(2, col::kProject);
    form->DeleteBtnClick();

    EXPECT_EQ(projects(), (std::vector<std::string>{"a.vsq", "c.vsq"}));
    EXPECT_EQ(savedProjects(), (std::vector<std::string>{"a.vsq", "c.vsq"}));
    // Row 2 now holds c.vsq, yet the buttons are off: the next rule has to be chosen before it can
    // be deleted.
    EXPECT_EQ(buttons(), (Buttons{false, false, false}));
    EXPECT_EQ(lines("emproject.txt"),
              (std::vector<std::string>{"$common e-mail!", "$a.vsq!", "$c.vsq!"}));
    EXPECT_EQ(lines("stat.txt"), std::vector<std::string>{"kept"});
}

TEST_F(RulesEditingTest, MovesCarryTheRuleAndReselectIt) {
    // Switched off so that its flag can be told from the others. After the move check.txt must
    // read 1, 0, 1, which shows that the flag travelled with the rule.
    addRule(Rule("a.vsq").disabled());
    addRule(Rule("b.vsq"));
    addRule(Rule("c.vsq"));
    open();
    form->RulesSgClickCell(1, col::kProject);
    form->MoveDownBtnClick();
    EXPECT_EQ(projects(), (std::vector<std::string>{"b.vsq", "a.vsq", "c.vsq"}));
    EXPECT_EQ(form->selectedRuleRow(), 2);
    EXPECT_EQ(buttons(), (Buttons{true, true, true}));
    // The moved rule is shown selected, not opened for editing.
    const QModelIndex moved = form->RulesSg->model()->index(1, col::kProject);
    EXPECT_TRUE(form->RulesSg->selectionModel()->isSelected(moved));
    EXPECT_EQ(form->RulesSg->indexWidget(moved), nullptr);
    EXPECT_EQ(savedProjects(), (std::vector<std::string>{"b.vsq", "a.vsq", "c.vsq"}));
    EXPECT_EQ(lines("check.txt"), (std::vector<std::string>{"1", "0", "1"}));

    form->MoveDownBtnClick();
    EXPECT_EQ(projects(), (std::vector<std::string>{"b.vsq", "c.vsq", "a.vsq"}));
    // The selection followed a.vsq to the last row, so Move down is off. The handler is still
    // called once more below and must change nothing.
    EXPECT_EQ(buttons(), (Buttons{true, true, false}));
    form->MoveDownBtnClick();  // the last rule stays last
    EXPECT_EQ(projects(), (std::vector<std::string>{"b.vsq", "c.vsq", "a.vsq"}));

    form->RulesSgClickCell(2, col::kProject);
    form->MoveUpBtnClick();
    EXPECT_EQ(projects(), (std::vector<std::string>{"c.vsq", "b.vsq", "a.vsq"}));
    // b.vsq was pushed down, and the selection went up with c.vsq to row 1, where only Move up has
    // nowhere to go.
    EXPECT_EQ(buttons(), (Buttons{true, false, true}));
    EXPECT_EQ(savedProjects(), (std::vector<std::string>{"c.vsq", "b.vsq", "a.vsq"}));
}

TEST_F(RulesEditingTest, SgTimerGivesTheSpareWidthToProjectAndPath) {
    addRule(Rule("a.vsq"));
    open();
    // Stopped so that processEvents below cannot spread the width before the test has measured the
    // columns and calls SgTimerTimer itself.
    form->SgTimer->stop();
    // Adds up the widths of the visible columns. Hidden ones count as 0, since they take no room
    // in the grid.
    const auto shownWidth = [&] {
        int sum = 0;
        for (int column = 0; column < col::kCount; ++column) {
            sum += form->RulesSg->isColumnHidden(column) ? 0 : form->RulesSg->columnWidth(column);
        }
        return sum;
    };
    // An even spare and an odd one, growing and shrinking: the columns fill
    // the grid to the pixel, so it never scrolls sideways.
    for (const int width : {1200, 1201, 1000, 999}) {
        SCOPED_TRACE(width);
        form->resize(width, 700);
        // Lets the layout pass the new window size on to the grid. SgTimerTimer works from the
        // grid's width, which would otherwise still be the old one.
        QCoreApplication::processEvents();
        const int project = form->rules().columnWidth(col::kProject);
        const int path = form->rules().columnWidth(col::kPath);
        form->SgTimerTimer();
        const int grown = form->rules().columnWidth(col::kProject) - project;
        // The spare is halved between the two columns. An odd one leaves a pixel over: of 5 pixels
        // one column gets 2 and the other 3, hence the tolerance of 1.
        EXPECT_LE(std::abs(form->rules().columnWidth(col::kPath) - path - grown), 1);
        EXPECT_EQ(shownWidth(), form->RulesSg->viewport()->width());
        // With the grid already filled there is nothing left to share out, so a second call must
        // leave the widths alone. Otherwise the columns would creep at each timer event.
        form->SgTimerTimer();
        EXPECT_EQ(form->rules().columnWidth(col::kProject), project + grown);
    }
}

}  // namespace
}  // namespace quorvane::timekeep::test
