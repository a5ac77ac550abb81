// The Russian interface shows the server section; the English one hides it,
// while the server check box still takes effect.
#include "window_fixture.h"

#include "timekeep/gui/settingsfrm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTableWidget>
#include <QTranslator>

namespace quorvane::timekeep::test {
namespace {

class LanguageTest : public WindowTest {
protected:
    LanguageTest() {
        // Lines 14 and 15: the server check on, completed data off.
        write("settings.set",
              "0\r\n0\r\n0\r\n0\r\n\r\n\r\n\r\n\r\n\r\n\r\n0\r\n3\r\n0\r\n\r\n1\r\n0\r\n");
    }
};

TEST_F(LanguageTest, RussianShowsTheServerSection) {
    QTranslator russian;
    ASSERT_TRUE(russian.load(":/i18n/timekeep_ru.qm"));
    QCoreApplication::installTranslator(&russian);
    const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(&russian); });
    TMainForm& window = open();

    EXPECT_EQ(window.AddBtn->text(), QString::fromUtf8("&Добавить"));
    EXPECT_TRUE(window.isRussianInterface());
    EXPECT_TRUE(window.ServerChk->isVisible());
    EXPECT_TRUE(window.GetChk->isVisible());
    EXPECT_TRUE(window.ServerSg->isVisible());
    EXPECT_TRUE(window.ServerChk->isChecked());
    EXPECT_EQ(window.ServerSg->rowCount() + 1, 50);
    const int widths[] = {20, 203, 121};
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(window.ServerSg->columnWidth(column), widths[column]);
    }
    EXPECT_EQ(window.ServerSg->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(window.RulesSg->model()->headerData(col::kPath, Qt::Horizontal).toString(),
              QString::fromUtf8("Путь"));
    EXPECT_EQ(window.settingsForm()->dxButton2->text(), QString::fromUtf8("Отм&ена"));
    // The tray hint's headings are its fixed text in both interfaces.
    window.StatusTimerTimer();
    EXPECT_EQ(window.Tray->toolTip(), "Scanned projects:\n\nWaiting projects:\n");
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
    EXPECT_EQ(starter.starts[0].arguments.back(), "-serversend");

    // Cleared from code, the hidden box still counts as clicked.
    window.ServerChk->setChecked(false);
    EXPECT_FALSE(window.settings().checked(SchedulerSettings::Box::Server));
    window.close();
    EXPECT_EQ(lines("settings.set")[14], "0");
}

}  // namespace
}  // namespace quorvane::timekeep::test
