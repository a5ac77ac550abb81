// The Russian interface shows the server section; the English one hides it,
// while the server check box still takes effect.
#include "window_fixture.h"

#include "support/russian_translation.h"
#include "timekeep/gui/settingsfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTableWidget>

namespace quorvane::timekeep::test {
namespace {

// Each test starts from the same settings.set, written by the constructor before the body calls
// open(), so both languages meet the same stored switches and differ only in what they show.
class LanguageTest : public WindowTest {
protected:
    // Counted from zero, entry 14 is the "1" and entry 15 the final "0"; the empty entries must
    // stay, since dropping one would shift both.
    LanguageTest() {
        // Lines 14 and 15: the server check on, completed data off.
        write("settings.set",
              "0\r\n0\r\n0\r\n0\r\n\r\n\r\n\r\n\r\n\r\n\r\n0\r\n3\r\n0\r\n\r\n1\r\n0\r\n");
    }
};

TEST_F(LanguageTest, RussianShowsTheServerSection) {
    // Installed ahead of open() and kept in scope to the end, so texts looked up while the window
    // is built and later in the timer call are both translated.
    const quorvane::test::RussianTranslation russian("timekeep");
    ASSERT_TRUE(russian.installed());
    TMainForm& window = open();

    EXPECT_EQ(window.AddBtn->text(), QString::fromUtf8("&Добавить"));
    EXPECT_TRUE(window.isRussianInterface());
    EXPECT_TRUE(window.ServerChk->isVisible());
    EXPECT_TRUE(window.GetChk->isVisible());
    EXPECT_TRUE(window.ServerSg->isVisible());
    EXPECT_TRUE(window.ServerChk->isChecked());
    // rowCount() leaves out the header, so 49 rows and the header make 50.
    EXPECT_EQ(window.ServerSg->rowCount() + 1, 50);
    const int widths[] = {20, 203, 121};
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(window.ServerSg->columnWidth(column), widths[column]);
    }
    EXPECT_EQ(window.ServerSg->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(window.RulesSg->model()->headerData(col::kPath, Qt::Horizontal).toString(),
              QString::fromUtf8("Путь"));
    EXPECT_EQ(window.settingsForm()->dxButton2->text(), QString::fromUtf8("Отм&ена"));
    // Called directly instead of waiting for the timer. No rule was added, so the hint has its two
    // headings with nothing under them.
    window.StatusTimerTimer();
    EXPECT_EQ(window.Tray->toolTip(),
              QString::fromUtf8("Выполненные проекты:\n\nОжидающие проекты:\n"));
}

// The grid speaks Russian while rules.sg keeps the suite's own texts, which
// the modules and older versions read.
TEST_F(LanguageTest, RussianGridShowsKindsDaysAndMonthsTranslatedAndStoresTheFilesTexts) {
    addRule(Rule("a.vsq", RuleKind::Weekly).onDay("9", "March"));
    const int unknown = addRule(Rule("b.vsq"));
    // Set as raw text after adding, because a RuleKind cannot carry a text outside the known
    // kinds.
    rules.setText(col::kType, unknown, "Sometimes");
    const quorvane::test::RussianTranslation russian("timekeep");
    ASSERT_TRUE(russian.installed());
    TMainForm& window = open();
    QAbstractItemModel* model = window.RulesSg->model();
    const auto shown = [&](int row, int column) {
        // Rules count from 1 and model rows from 0, so rule 1 is read at index 0.
        return model->index(row - 1, column).data(Qt::DisplayRole).toString();
    };
    EXPECT_EQ(shown(1, col::kType), QString::fromUtf8("Еженедельно"));
    EXPECT_EQ(shown(1, col::kDayOfWeek), QString::fromUtf8("Понедельник"));
    EXPECT_EQ(shown(1, col::kMonth), QString::fromUtf8("Март"));
    EXPECT_EQ(shown(unknown, col::kType), "Sometimes");  // not a shipped text: as it stands
    EXPECT_EQ(shown(1, col::kProject), "a.vsq");

    window.RulesSg->edit(model->index(0, col::kType));
    auto* combo = window.RulesSg->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    combo->hidePopup();
    EXPECT_EQ(combo->currentText(), QString::fromUtf8("Еженедельно"));
    EXPECT_EQ(combo->itemText(4), QString::fromUtf8("Ежегодно"));
    combo->setCurrentIndex(4);
    // setCurrentIndex() from code does not emit activated(), which Qt keeps for a user's choice,
    // so the pick is completed by hand.
    emit combo->activated(4);
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(col::kType, 1), "Yearly");
    // Column 2, row 1, then the text. No timer tick runs in this test, so the pick itself must
    // have saved the file.
    EXPECT_NE(read("rules.sg").find("2,1,Yearly"), std::string::npos);
}

TEST_F(LanguageTest, EnglishHidesTheServerSectionWhileServerCheckStillCounts) {
    addRule(Rule("a.vsq"));
    TMainForm& window = open();

    EXPECT_EQ(window.AddBtn->text(), "     &Add        ");
    EXPECT_FALSE(window.isRussianInterface());
    EXPECT_FALSE(window.ServerChk->isVisible());
    EXPECT_FALSE(window.GetChk->isVisible());
    EXPECT_FALSE(window.ServerSg->isVisible());
    EXPECT_GE(window.RulesSg->height(), 365);
    EXPECT_TRUE(window.ServerChk->isChecked());

    window.Timer1Timer();
    ASSERT_EQ(starter.starts.size(), 1u);
    // The switch read from settings.set reaches the started program's arguments though its box was
    // never visible.
    EXPECT_EQ(starter.starts[0].arguments.back(), "-serversend");

    // Cleared from code, the hidden box still counts as clicked.
    window.ServerChk->setChecked(false);
    // setChecked() emits toggled() but not clicked(), so a setting that followed clicks alone
    // would still be on here.
    EXPECT_FALSE(window.settings().checked(SchedulerSettings::Box::Server));
    window.close();
    // The same zero-based entry that the constructor wrote as "1".
    EXPECT_EQ(lines("settings.set")[14], "0");
}

}  // namespace
}  // namespace quorvane::timekeep::test
