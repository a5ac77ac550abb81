// Failures told in the tray while the scheduler sits there, each once until
// it clears, on a tray the test records.
#include "window_fixture.h"

#include "gui_common/text.h"
#include "support/russian_translation.h"
#include "timekeep/gui/tray_notifier.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace quorvane::timekeep::test {
namespace {

namespace fs = std::filesystem;

class RecordingTray : public TrayNotifier {
public:
    void showMessage(const QString& title, const QString& message) override {
        balloons << title + " | " + message;
    }
    QStringList balloons;
};

class TrayAlertsTest : public WindowTest {
protected:
    TrayAlertsTest() { env.trayNotifier = &tray; }

    TMainForm& openInTray() {
        TMainForm& window = open({}, true);
        window.dxButton1Click();
        EXPECT_TRUE(window.Tray->isVisible() && !window.isVisible()) << "in the tray";
        return window;
    }

    void tickAt(int minute) {
        clock.moment = At(2026, 12, 14, 10, minute);
        form->Timer1Timer();
        // The delivery runs beside the tick: its outcome comes back as it ends.
        while (form->deliveryRunning()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

    RecordingTray tray;
};

// Started again by hand, the module keeps ending without finishing: one
// balloon for it, one when "start again" gives up, and a new one only once
// a fresh start has cleared the count.
TEST_F(TrayAlertsTest, AModuleThatKeepsEndingUnfinishedIsToldOnceAndOnceMoreWhenGivenUp) {
    Rule late("first.vsq");
    late.hour = "23";
    addRule(late);
    write("options.set", "1\r\n0\r\n");  // start a module again when it ended without finishing
    TMainForm& window = open({}, true);
    window.RulesSgClickCell(1, col::kProject);
    window.dxButton1Click();
    int minute = 0;
    const auto runAndDie = [&] {
        window.RunNowBtnClick();
        tickAt(minute++);
        registry.set("RankDone", "0");
        *starter.ends.back() = 5;
        tickAt(minute++);
        tickAt(minute++);  // the end is judged a tick after it was seen
    };
    const QString ended = "Project not finished | first.vsq: its module ended without finishing.";
    const QString givenUp =
        "Project given up | first.vsq: its module ended without finishing again and again and is "
        "not started again for it.";

    runAndDie();
    EXPECT_EQ(tray.balloons, QStringList{ended});
    for (int again = 1; again <= ModuleWatch::kStartsAgain; ++again) {
        runAndDie();
    }
    ASSERT_EQ(starter.starts.size(), 4u);
    EXPECT_EQ(tray.balloons, (QStringList{ended, givenUp}));
    tickAt(minute++);
    EXPECT_EQ(tray.balloons.size(), 2);

    // The module runs another project to its end; a fresh start of this one
    // that ends unfinished again is a new failure.
    registry.set("RankDone", "1");
    tickAt(minute++);
    runAndDie();
    EXPECT_EQ(starter.starts.size(), 5u);
    EXPECT_EQ(tray.balloons, (QStringList{ended, givenUp, ended}));
}

TEST_F(TrayAlertsTest, ASaveThatFailsEveryMinuteIsOneBalloonUntilItSucceeds) {
    addRule(Rule("a.vsq"));
    TMainForm& window = openInTray();
    const auto breakLog = [&] {
        fs::remove(files.path("stat.txt"));
        fs::create_directories(files.path("stat.txt") / "in the way");
        window.log().add(clock.moment, "C:\\Sites\\a.vsq", ": a line to save");
    };
    breakLog();
    tickAt(0);
    ASSERT_EQ(tray.balloons.size(), 1);
    EXPECT_TRUE(tray.balloons[0].startsWith("Not saved | ")) << tray.balloons[0].toStdString();
    EXPECT_TRUE(tray.balloons[0].contains("stat.txt")) << "the file is named";
    tickAt(1);
    tickAt(2);
    EXPECT_EQ(tray.balloons.size(), 1) << "the same failure every minute";

    fs::remove_all(files.path("stat.txt"));
    tickAt(3);
    EXPECT_TRUE(fs::is_regular_file(files.path("stat.txt")));
    breakLog();
    tickAt(4);
    EXPECT_EQ(tray.balloons.size(), 2) << "failing again after a good save is news";
}

// While the window is shown it tells failures itself; in the tray each
// project's undelivered report is one balloon until one of its reports is
// delivered.
TEST_F(TrayAlertsTest, AReportThatCannotBeDeliveredIsToldPerProjectUntilOneIsDelivered) {
    addRule(Rule("a.vsq"));
    addRule(Rule("b.pdq"));
    TMainForm& window = open({}, true);
    window.settings().setChecked(SchedulerSettings::Box::Directory, true);  // no folder set
    const auto report = [&](const std::string& project) {
        write("reports/" + project + ".html", "<html>" + project + "</html>");
    };
    report("a.vsq");
    tickAt(0);
    EXPECT_TRUE(fs::exists(files.path("reports") / "undelivered" / "a.vsq.html"));
    EXPECT_TRUE(tray.balloons.isEmpty()) << "the window is shown";

    window.dxButton1Click();
    report("b.pdq");
    tickAt(1);
    const QString notDelivered =
        "Report not delivered | The report of b.pdq could not be delivered; it is kept in "
        "\"undelivered\".";
    EXPECT_EQ(tray.balloons, QStringList{notDelivered});
    report("b.pdq");
    tickAt(2);
    EXPECT_EQ(tray.balloons.size(), 1) << "still the same failure";

    const fs::path folder = temp / "copies";
    fs::create_directories(folder);
    window.settings().reportDir = FromOsPath(folder);
    report("b.pdq");
    tickAt(3);
    EXPECT_FALSE(fs::exists(files.path("reports") / "b.pdq.html")) << "delivered";
    window.settings().reportDir.clear();
    report("b.pdq");
    tickAt(4);
    EXPECT_EQ(tray.balloons, (QStringList{notDelivered, notDelivered}));
}

TEST_F(TrayAlertsTest, BalloonsSpeakTheUsersLanguage) {
    const quorvane::test::RussianTranslation russian("timekeep");
    ASSERT_TRUE(russian.installed());
    addRule(Rule("a.vsq"));
    TMainForm& window = openInTray();
    window.settings().setChecked(SchedulerSettings::Box::Directory, true);
    write("reports/a.vsq.html", "<html></html>");
    tickAt(0);
    EXPECT_EQ(tray.balloons, QStringList{QString::fromUtf8(
                                 "Отчёт не доставлен | Отчёт проекта a.vsq не удалось доставить; "
                                 "он сохранён в папке «undelivered».")});
}

// A save that fails is told in Russian, the system's own words aside, by the
// box and the balloon; the log, which other tools read, keeps the English.
TEST_F(TrayAlertsTest, AFailedSaveIsToldInRussianAndLoggedInEnglish) {
    const quorvane::test::RussianTranslation russian("timekeep");
    ASSERT_TRUE(russian.installed());
    addRule(Rule("a.vsq"));
    TMainForm& window = openInTray();
    fs::remove(files.path("stat.txt"));
    fs::create_directories(files.path("stat.txt") / "in the way");
    window.log().add(clock.moment, "C:\\Sites\\a.vsq", ": a line to save");
    // The next minute's tick comes while the box is still open.
    bool ticked = false;
    dialogs.whileErrorShown = [&](const QString&) {
        if (!std::exchange(ticked, true)) {
            tickAt(1);
        }
    };
    tickAt(0);

    const QString replace = QString::fromUtf8("Не удаётся заменить файл (");
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(replace)) << dialogs.errors[0].toStdString();
    EXPECT_TRUE(dialogs.errors[0].contains("stat.txt"));
    ASSERT_EQ(tray.balloons.size(), 1);
    EXPECT_TRUE(tray.balloons[0].startsWith(QString::fromUtf8("Не сохранено | ") + replace))
        << tray.balloons[0].toStdString();
    for (const QString& told : {dialogs.errors[0], tray.balloons[0]}) {
        EXPECT_FALSE(told.contains("Cannot")) << told.toStdString();
    }
    const LineList& log = window.log().lines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("Minute tick: unsuccessful :: Cannot replace file (") !=
                   std::string::npos &&
               line.find("stat.txt") != std::string::npos;
    })) << "the log keeps its English";
}

}  // namespace
}  // namespace quorvane::timekeep::test
