// The rules grid from the keyboard alone: moving never edits, a list
// changes its cell only on a pick, and no edit empties the rules.
#include "window_fixture.h"

#include "support/keyboard_checks.h"
#include "support/russian_translation.h"
#include "timekeep/core/rules_files.h"
#include "timekeep/gui/settingsfrm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <optional>
#include <vector>

namespace quorvane::timekeep::test {
namespace {

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

class GridKeysTest : public WindowTest {
protected:
    // Three rules none of which is due at the fixture's noon, so a tick
    // saves the table as it stands.
    void addRules() {
        Rule weekly("a.vsq", RuleKind::Weekly);
        Rule monthly("b.vsq", RuleKind::Monthly);
        Rule daily("c.vsq");
        daily.disabled();
        for (Rule* rule : {&weekly, &monthly, &daily}) {
            rule->hour = "23";
            rule->minute = "59";
            addRule(*rule);
        }
    }
    TMainForm& openActive() {
        TMainForm& window = open();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        return window;
    }
    // Opens the window again on the files as they are now.
    TMainForm& restart() {
        form.reset();
        rules = RulesTable();
        dialogs.errors.clear();
        return openActive();
    }
    static void settle() {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Keys go where the user's would: into an open list, else to the focus.
    static QWidget* keyTarget() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            if (auto* list = popup->findChild<QAbstractItemView*>()) {
                return list;
            }
            return popup;
        }
        return QApplication::focusWidget();
    }
    static void press(const std::vector<Key>& keys) {
        for (const Key& key : keys) {
            QWidget* target = keyTarget();
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, key.key, key.modifiers);
            settle();
        }
    }
    static void type(const QString& text) {
        for (const QChar character : text) {
            QTest::keyClicks(keyTarget(), QString(character));
            settle();
        }
    }
    void focusCell(int column, int row) {
        form->RulesSg->setFocus(Qt::OtherFocusReason);
        form->RulesSg->setCurrentIndex(form->RulesSg->model()->index(row - 1, column));
        settle();
    }
    // rules.sg without its column widths, which follow the window's width,
    // and check.txt, as a tick saves them.
    std::string savedRules() {
        form->Timer1Timer();
        std::string kept;
        for (const std::string& line : lines("rules.sg")) {
            if (line.rfind("cw ", 0) != 0) {
                kept += line + "\r\n";
            }
        }
        return kept + "--\r\n" + read("check.txt");
    }
    // What the window does to the grid on its own while the user edits: the
    // column fit after a resize, a status turning another colour.
    void refreshGrid() {
        form->resize(form->width() + 40, form->height());
        settle();
        form->SgTimerTimer();
        form->rules().setColour(col::kStatus, 3, Rgb{200, 10, 10});
        settle();
    }
    bool editorOpen() const {
        for (const QWidget* editor : form->RulesSg->viewport()->findChildren<QWidget*>()) {
            if (editor->isVisible()) {
                return true;
            }
        }
        return QApplication::activePopupWidget() != nullptr;
    }
};

TEST_F(GridKeysTest, TheFirstStartsKeystrokesLoseNoRuleNorSwitch) {
    // Russian too, where the server boxes stand between the grid and the log.
    auto russian = std::make_optional<quorvane::test::RussianTranslation>("timekeep");
    ASSERT_TRUE(russian->installed());
    addRules();
    openActive();
    const std::string before = savedRules();
    press({{Qt::Key_Tab}, {Qt::Key_Tab}, {Qt::Key_Backspace}, {Qt::Key_Return}});
    EXPECT_EQ(savedRules(), before);
    // The English window, from its first start on.
    russian.reset();
    TMainForm& window = restart();
    press({{Qt::Key_Tab}, {Qt::Key_Tab}, {Qt::Key_Backspace}, {Qt::Key_Return}});
    // The same with the focus certainly in the first Project cell, by F2
    // (text selected) and by typing over it.
    focusCell(col::kProject, 1);
    press({{Qt::Key_F2}, {Qt::Key_Backspace}, {Qt::Key_Return}});
    EXPECT_TRUE(window.statusBar()->currentMessage().contains("a.vsq"))
        << window.statusBar()->currentMessage().toStdString();
    press({{Qt::Key_Backspace}, {Qt::Key_Return}});
    press({{Qt::Key_F2}, {Qt::Key_Backspace}, {Qt::Key_Down}});  // moving away
    press({{Qt::Key_F2}, {Qt::Key_Backspace}, {Qt::Key_Escape}});
    EXPECT_EQ(cell(col::kProject, 1), "a.vsq");
    window.Timer1Timer();
    EXPECT_EQ(savedRules(), before);

    TMainForm& again = restart();
    EXPECT_EQ(dialogs.errors, QStringList());
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(again.rules().ruleEnabled(row), row != 3) << row;
    }
    EXPECT_EQ(again.rules().firstEmptyProjectRow(), 4);
}

TEST_F(GridKeysTest, KeysThatMoveOrCloseAListChangeNoCell) {
    addRules();
    openActive();
    const std::string before = savedRules();
    const struct {
        const char* what;
        int column;
        int row;
        std::vector<Key> keys;
        QString typed;  // after the keys, then Escape and Down
    } cases[] = {
        {"moving around from Project",
         col::kProject,
         1,
         {{Qt::Key_Right},
          {Qt::Key_Right},
          {Qt::Key_Right},
          {Qt::Key_Right},
          {Qt::Key_Right},
          {Qt::Key_Right},
          {Qt::Key_Right},
          {Qt::Key_Down},
          {Qt::Key_Left},
          {Qt::Key_Up},
          {Qt::Key_Home},
          {Qt::Key_End},
          {Qt::Key_PageDown},
          {Qt::Key_PageUp}},
         {}},
        {"Type: F4, Escape, Down",
         col::kType,
         1,
         {{Qt::Key_F4}, {Qt::Key_Escape}, {Qt::Key_Down}},
         {}},
        {"Type: Enter, Escape, Down twice",
         col::kType,
         1,
         {{Qt::Key_Return}, {Qt::Key_Escape}, {Qt::Key_Down}, {Qt::Key_Down}},
         {}},
        {"Type: Alt+Down, Down in the list, Escape, Up",
         col::kType,
         1,
         {{Qt::Key_Down, Qt::AltModifier}, {Qt::Key_Down}, {Qt::Key_Escape}, {Qt::Key_Up}},
         {}},
        {"Type: Space, Down in the list, Tab away",
         col::kType,
         2,
         {{Qt::Key_Space}, {Qt::Key_Down}, {Qt::Key_Tab}},
         {}},
        {"D. of week: a typed letter opens the list", col::kDayOfWeek, 1, {}, "S"},
        {"Day: a typed number", col::kDay, 2, {}, "25"},
        {"Hour: F4, a typed number, Shift+Tab away",
         col::kHour,
         1,
         {{Qt::Key_F4}, {Qt::Key_7}, {Qt::Key_Backtab, Qt::ShiftModifier}},
         {}},
        {"Minute: Enter, Down, Escape, Right",
         col::kMinute,
         2,
         {{Qt::Key_Return}, {Qt::Key_Down}, {Qt::Key_Escape}, {Qt::Key_Right}},
         {}},
        {"Project: typed text, Escape", col::kProject, 2, {{Qt::Key_X}, {Qt::Key_Escape}}, {}},
        {"leaving by Ctrl+Tab", col::kMonth, 1, {{Qt::Key_Tab, Qt::ControlModifier}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        focusCell(c.column, c.row);
        press(c.keys);
        if (!c.typed.isEmpty()) {
            type(c.typed);
            EXPECT_TRUE(QApplication::activePopupWidget() != nullptr) << "no list opened";
            press({{Qt::Key_Escape}, {Qt::Key_Down}});
        }
        EXPECT_FALSE(editorOpen());
        EXPECT_EQ(savedRules(), before);
    }
    // Tab and Shift+Tab leave the grid.
    focusCell(col::kType, 1);
    press({{Qt::Key_Tab}});
    EXPECT_FALSE(form->RulesSg->hasFocus());
    focusCell(col::kType, 1);
    press({{Qt::Key_Backtab, Qt::ShiftModifier}});
    EXPECT_FALSE(form->RulesSg->hasFocus());
}

TEST_F(GridKeysTest, APickByKeysChangesTheCellAndSaves) {
    addRules();
    openActive();
    const struct {
        const char* what;
        int column;
        std::vector<Key> keys;
        QString typed;
        std::string cell;
    } cases[] = {
        {"a list from a file", col::kType, {{Qt::Key_F4}, {Qt::Key_Down}}, {}, "Monthly"},
        {"a number list", col::kHour, {{Qt::Key_Return}}, "15", "15"},
        {"a typed number of one digit", col::kMinute, {{Qt::Key_Space}}, "1", "1"},
        {"the project", col::kProject, {{Qt::Key_F2}}, "z.vsq", "z.vsq"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        focusCell(c.column, 1);
        press(c.keys);
        type(c.typed);
        refreshGrid();  // keeps what was typed or highlighted
        press({{Qt::Key_Return}});
        EXPECT_FALSE(editorOpen());
        EXPECT_EQ(cell(c.column, 1), c.cell);
        EXPECT_NE(savedRules().find(std::to_string(c.column) + ",1," + c.cell + "\r\n"),
                  std::string::npos);
    }
}

TEST_F(GridKeysTest, ARuleChosenByKeysIsRunMovedAndDeletedByKeys) {
    addRules();
    TMainForm& window = openActive();
    auto alt = [&](Qt::Key key) {
        QTest::keyClick(&window, key, Qt::AltModifier);
        QTest::qWait(200);  // an access key presses its button as a click would show
        settle();
    };
    auto projects = [&] {
        std::vector<std::string> names;
        for (int row = 1; row < window.rules().firstEmptyProjectRow(); ++row) {
            names.push_back(cell(col::kProject, row));
        }
        return names;
    };
    focusCell(col::kProject, 1);
    press({{Qt::Key_Down}});
    EXPECT_EQ(window.selectedRuleRow(), 2);
    EXPECT_TRUE(window.DeleteBtn->isEnabled() && window.RunNowBtn->isEnabled() &&
                window.MoveUpBtn->isEnabled() && window.MoveDownBtn->isEnabled());
    EXPECT_TRUE(window.NextRunLbl->text().contains("23:59"))
        << window.NextRunLbl->text().toStdString();

    alt(Qt::Key_N);  // Run now
    EXPECT_TRUE(window.rules().runRequested(2));
    alt(Qt::Key_U);  // Move up
    EXPECT_EQ(projects(), (std::vector<std::string>{"b.vsq", "a.vsq", "c.vsq"}));
    EXPECT_EQ(window.selectedRuleRow(), 1);
    alt(Qt::Key_W);  // Move down
    EXPECT_EQ(projects(), (std::vector<std::string>{"a.vsq", "b.vsq", "c.vsq"}));
    alt(Qt::Key_D);  // Delete
    EXPECT_EQ(projects(), (std::vector<std::string>{"a.vsq", "c.vsq"}));

    // The Delete key on a rule in the grid is the Delete button.
    focusCell(col::kType, 2);
    press({{Qt::Key_Delete}});
    EXPECT_EQ(projects(), (std::vector<std::string>{"a.vsq"}));
    RulesTable saved;
    LoadRules(saved, files);
    EXPECT_EQ(saved.firstEmptyProjectRow(), 2);

    // Enter presses the focused button (Add asks for a file).
    window.AddBtn->setFocus();
    press({{Qt::Key_Return}});
    EXPECT_EQ(dialogs.openStartDirs.size(), 1);
}

TEST_F(GridKeysTest, TheMenuKeyAndShiftF10OpenTheRowsMenu) {
    addRules();
    TMainForm& window = openActive();
    for (const Key key : {Key{Qt::Key_Menu}, Key{Qt::Key_F10, Qt::ShiftModifier}}) {
        focusCell(col::kHour, 2);
        press({key});
        EXPECT_TRUE(window.RulesPopup->isVisible());
        EXPECT_EQ(window.selectedRuleRow(), 2);
        window.RulesPopup->hide();
        settle();
    }
}

// Both languages: every button, check box and menu item has an access key
// of its own, and Tab reads each window top to bottom, left to right.
TEST_F(GridKeysTest, EveryWindowHasAccessKeysAndATabOrderInBothLanguages) {
    for (const bool russian : {false, true}) {
        SCOPED_TRACE(russian ? "Russian" : "English");
        const quorvane::test::RussianTranslation translation("timekeep", russian);
        ASSERT_TRUE(translation.installed() == russian);
        TMainForm& window = open();
        EXPECT_EQ(window.isRussianInterface(), russian);
        window.Timeschedulersettings1Click();
        settle();
        for (QWidget* shown :
             {static_cast<QWidget*>(&window), static_cast<QWidget*>(window.settingsForm())}) {
            EXPECT_EQ(quorvane::test::AccessKeyProblems(*shown), QStringList());
            EXPECT_EQ(quorvane::test::TabOrderProblems(*shown), QStringList());
            EXPECT_GT(quorvane::test::TabChain(*shown).size(), 5);
        }
        window.settingsForm()->close();
        form.reset();
    }
}

// A hand-edited rules.sg whose rules stop at an empty Project cell: the
// rows after it are named at start and no save in the run drops them.
TEST_F(GridKeysTest, RowsAfterAnEmptyProjectAreNamedAndHeld) {
    addRules();
    rules.setText(col::kProject, 2, "");
    SaveRules(rules, files);
    const std::string before = read("rules.sg") + read("check.txt");
    rules = RulesTable();
    TMainForm& window = openActive();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().contains("c.vsq (row 3)"))
        << dialogs.errors.front().toStdString();
    window.Timer1Timer();
    window.AddBtnClick();  // cancelled: it saves
    window.close();
    EXPECT_EQ(read("rules.sg") + read("check.txt"), before);
}

}  // namespace
}  // namespace quorvane::timekeep::test
