// Start-up, the minute tick's framing, the tray and closing.
#include "window_fixture.h"

#include "gui_common/text.h"
#include "shared/line_list.h"
#include "timekeep/core/grid_file.h"
#include "timekeep/core/rules_files.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <random>

namespace quorvane::timekeep::test {
namespace {

namespace fs = std::filesystem;
using StartupTest = WindowTest;

TEST_F(StartupTest, OnDemandRulesArePendingAgainAndTheLastStartColumnIsHidden) {
    // Both rules are saved with a last start of 14. Loading keeps it for the daily rule and resets
    // it to 0 for the on-demand one, which makes that rule due to be asked for afresh.
    addRule(Rule("daily.vsq").lastStarted("14"));
    addRule(Rule("asked.vsq", RuleKind::OnDemand).lastStarted("14"));
    TMainForm& window = open();

    EXPECT_EQ(cell(col::kLastStart, 1), "14");
    EXPECT_EQ(cell(col::kLastStart, 2), "0");
    EXPECT_EQ(window.rules().columnWidth(col::kLastStart), 0);
    EXPECT_TRUE(window.RulesSg->isColumnHidden(col::kLastStart));
    EXPECT_FALSE(window.RulesSg->isColumnHidden(col::kPath));
    EXPECT_EQ(window.rules().rowCount(), 5);  // header, two rules, two empty rows
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("|").toStdString();
}

// The search is case sensitive, so "runs as administrator" and "Run as administrator" are counted
// separately. Several hits within one line count once.
std::size_t LinesWith(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(),
                      [&](const auto& line) { return line.find(text) != std::string::npos; }));
}

// Started "as administrator", the scheduler's modules escape the user's
// VirtualStore: it says so once, in the log and the status bar, and what
// follows; a scheduler started as the user says nothing.
TEST_F(StartupTest, RunningAsAdministratorIsToldOnceInTheLogAndTheStatus) {
    // The window is built from env inside open(), so flags like this one have to be set before
    // that call.
    env.runsElevated = true;
    TMainForm& window = open();
    // A tick after the start: the counts of 1 below show that it does not repeat the note.
    window.Timer1Timer();

    EXPECT_EQ(LinesWith(window.log().lines(), "runs as administrator"), 1u);
    EXPECT_EQ(LinesWith(window.log().lines(), "Run as administrator"), 1u)
        << "the modules run elevated too: the user is told how to avoid it";
    EXPECT_TRUE(window.ElevationLabel->isVisibleTo(&window));
    EXPECT_NE(window.ElevationLabel->text().indexOf("cannot remove them"), -1);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << "a note, not a box";
}

TEST_F(StartupTest, AUserRunTellsNothingAndModulesStartedUnelevatedAreTold) {
    TMainForm& userRun = open();
    EXPECT_EQ(LinesWith(userRun.log().lines(), "administrator"), 0u);
    EXPECT_FALSE(userRun.ElevationLabel->isVisibleTo(&userRun));

    // Ends the first window before env changes, so the second one starts with the new flags and
    // nothing of the first is still running.
    form.reset();
    env.runsElevated = true;
    env.modulesUnelevated = true;
    TMainForm& window = open();
    EXPECT_EQ(LinesWith(window.log().lines(), "starts the modules with your own rights"), 1u);
    EXPECT_EQ(LinesWith(window.log().lines(), "administrator"), 1u);
    EXPECT_TRUE(window.ElevationLabel->isVisibleTo(&window));
}

// The folder as the installer leaves it: the scheduler makes what it needs
// and says nothing.
TEST_F(StartupTest, TheFirstStartInANewFolderMakesTheRecipientsAndReportsQuietly) {
    // The fixture's constructor wrote this file. Removing it gives the state of a new folder, and
    // the start must then create it with just the common record.
    fs::remove(files.path("emproject.txt"));
    open();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("|").toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join("|").toStdString();
    EXPECT_EQ(lines("emproject.txt"), LineList{"$common e-mail!"});
    EXPECT_TRUE(fs::is_directory(files.path("reports")));
}

TEST_F(StartupTest, MinimisesOnlyForMinAsTheExactFirstArgument) {
    const struct {
        QStringList arguments;
        bool minimised;
    } cases[] = {
        {{"-min"}, true},  {{"-min", "other"}, true},  {{}, false},
        {{"-MIN"}, false}, {{"other", "-min"}, false}, {{"-minimum"}, false},
    };
    for (const auto& c : cases) {
        TMainForm& window = open(c.arguments);
        // The minimising is settled only once Timer2 has stopped, so the state is read after that
        // and after the pending events have been handled.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Timer2->isActive(); }, 2000));
        QCoreApplication::processEvents();
        EXPECT_EQ(window.isMinimized(), c.minimised) << c.arguments.join(' ').toStdString();
        // open() builds the new window before it lets go of the old one. Without this reset two
        // windows would exist at once over the same files.
        form.reset();
    }
}

TEST_F(StartupTest, RestoringFromTheTrayReloadsNothing) {
    addRule(Rule("a.vsq"));
    write("stat.txt", "13.12.2026 10:00:00 first\r\n");
    TMainForm& window = open({"-min"}, /*trayAvailable=*/true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 2000));
    EXPECT_TRUE(window.Tray->isVisible());

    // Both files now differ from what the window loaded. A reload on restoring would show
    // "changed.vsq" in the grid and "changed" in the log, so the old texts at the end prove that
    // none took place.
    write("rules.sg", "11,3\r\n1,1,changed.vsq\r\n");
    write("stat.txt", "changed\r\n");
    for (int round = 0; round < 2; ++round) {
        window.TrayClick();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.Tray->isVisible());
        window.dxButton1Click();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(cell(col::kProject, 1), "a.vsq");
    EXPECT_EQ(window.LogMemo->toPlainText(), "13.12.2026 10:00:00 first");
}

TEST_F(StartupTest, AHugeCellShowsAPrefixAndKeepsItsWholeText) {
    Rule rule("huge.vsq");
    rule.path = "C:\\" + std::string(10'000'000, 'p');
    addRule(rule);
    TMainForm& window = open();

    const QModelIndex path = window.RulesSg->model()->index(0, col::kPath);
    const QString shown = path.data(Qt::DisplayRole).toString();
    EXPECT_EQ(shown.size(), static_cast<qsizetype>(gui::kMaxShownTextLength) + 1);
    EXPECT_TRUE(shown.startsWith("C:\\ppp"));
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_EQ(path.data(Qt::ToolTipRole).toString(),
              shown + "\nNext run: due now\nLast run: never");
    EXPECT_EQ(path.data(Qt::EditRole).toString().size(), 10'000'003);
    window.RulesSg->viewport()->repaint();

    window.close();
    EXPECT_NE(read("rules.sg").find("\r\n9,1," + rule.path + "\r\n"), std::string::npos)
        << "the whole text is saved";
}

TEST_F(StartupTest, ClosingSavesTheLogTheSettingsAndTheRules) {
    addRule(Rule("a.vsq"));
    // One line of 48 characters in place of sixteen lines, so the count of 16 after closing shows
    // that the file was written anew.
    write("settings.set", std::string(16 * 3, 'x'));  // replaced whole on close
    TMainForm& window = open();
    // A check box toggled in the grid reaches check.txt only with the next save.
    window.RulesSg->model()->setData(window.RulesSg->model()->index(0, col::kProject),
                                     Qt::Unchecked, Qt::CheckStateRole);
    window.LogMemo->setPlainText("typed by the user");
    EXPECT_EQ(lines("check.txt"), std::vector<std::string>{"1"});

    window.close();
    EXPECT_EQ(lines("check.txt"), std::vector<std::string>{"0"});
    EXPECT_EQ(lines("stat.txt"), std::vector<std::string>{"typed by the user"});
    EXPECT_EQ(lines("settings.set").size(), 16u);
}

TEST_F(StartupTest, TheMinuteTickDeliversReportsAndIsReArmedAfterAFailure) {
    addRule(Rule("a.vsq"));
    TMainForm& window = open();
    std::vector<LocalDateTime> delivered;
    window.setReportDelivery([&](const LocalDateTime& moment) { delivered.push_back(moment); });
    // The note exists only in the memo when the tick comes. The tick must take it over before
    // adding its own line, or the note would be lost from both the log and stat.txt.
    window.LogMemo->setPlainText("a note typed into the log");

    window.Timer1Timer();
    ASSERT_EQ(starter.starts.size(), 1u);
    EXPECT_EQ(delivered.size(), 1u);
    EXPECT_EQ(window.Timer1->interval(), 60000);
    EXPECT_TRUE(window.Timer1->isActive());
    // New lines go on top, so the start comes first and the typed note second, in the file and in
    // the memo alike.
    const std::vector<std::string> log = lines("stat.txt");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(log[0].ends_with(" C:\\Sites\\a.vsq started")) << log[0];
    EXPECT_EQ(log[1], "a note typed into the log");
    EXPECT_EQ(window.LogMemo->toPlainText().toStdString(), log[0] + "\n" + log[1]);

    // Takes the place of the first delivery function. The failure is shown in a box and the timer
    // is still set for the next 60000 milliseconds.
    window.setReportDelivery([](const LocalDateTime&) { throw std::runtime_error("mail down"); });
    window.Timer1Timer();
    EXPECT_TRUE(dialogs.errors.join('\n').contains("mail down"));
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_EQ(window.Timer1->interval(), 60000);
}

TEST_F(StartupTest, OnDemandButtonAndStatusColoursReachTheTrayHint) {
    addRule(Rule("daily.vsq"));
    addRule(Rule("asked.vsq", RuleKind::OnDemand));
    TMainForm& window = open();
    // Before the button is pressed the on-demand rule is in neither list of the hint.
    window.StatusTimerTimer();
    EXPECT_EQ(window.Tray->toolTip(),
              "Next: daily.vsq at 12:00\n\nScanned projects:\n\nWaiting projects:\ndaily.vsq\n");

    window.dxButton2Click();
    EXPECT_EQ(dialogs.messages,
              QStringList{"Your on-demand projects will be run within the current queue"});
    // The asked rule now waits behind the daily one, and the "Next" line still names the daily
    // one: the button adds to the queue without jumping it.
    window.StatusTimerTimer();
    EXPECT_EQ(window.Tray->toolTip(),
              "Next: daily.vsq at 12:00\n\nScanned projects:\n\nWaiting "
              "projects:\ndaily.vsq\nasked.vsq\n");
}

TEST_F(StartupTest, AFailingTickKeepsTheMinuteGoingBehindOneBox) {
    addRule(Rule("a.vsq"));
    clock.moment = At(2026, 12, 13, 12, 0);  // both ticks on one day: one start
    TMainForm& window = open();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("|").toStdString();
    window.setReportDelivery([](const LocalDateTime&) { throw std::runtime_error("mail down"); });

    bool armedWhileShown = false;
    int boxes = 0;
    // Runs while an error box counts as open, which lets the test look at the timer and send
    // another tick from inside the first.
    dialogs.whileErrorShown = [&](const QString&) {
        armedWhileShown = window.Timer1->isActive();
        // Only the first box sends a nested tick. The counter keeps a box raised by a later tick
        // from sending more, which could otherwise go on without end.
        if (boxes++ == 0) {
            clock.moment = At(2026, 12, 13, 12, 1);
            window.Timer1Timer();  // the next minute comes while the box is open
        }
    };
    window.Timer1Timer();
    EXPECT_TRUE(armedWhileShown) << "the tick waits on nobody's click";
    // The nested tick fails in the same way but adds no second box while the first is open. A tick
    // after that box has closed does, which makes two.
    EXPECT_EQ(dialogs.errors.size(), 1) << "one box for a failure that repeats";
    EXPECT_EQ(starter.starts.size(), 1u);
    ASSERT_FALSE(window.log().lines().empty());
    EXPECT_NE(window.log().lines().front().find("Minute tick: unsuccessful"), std::string::npos)
        << window.log().lines().front();

    window.Timer1Timer();  // the box was closed: the failure is shown again
    EXPECT_EQ(dialogs.errors.size(), 2);
    EXPECT_TRUE(window.Timer1->isActive());
}

// A rule whose cells were edited by hand loads switched off, and the box
// says which one; the rules above and below it keep their switches.
TEST_F(StartupTest, TheBoxNamesTheRulesLoadedSwitchedOff) {
    addRule(Rule("one.vsq"));
    addRule(Rule("two.vsq"));
    addRule(Rule("three.vsq"));
    // This first run is there to save the three rules to their files, so that one cell can then be
    // changed behind the program's back.
    open();
    form.reset();
    RulesTable edited;
    LoadRules(edited, files);
    edited.setText(col::kHour, 2, "5");
    // Writes the grid file alone, so the other rule files still describe the rules as they were
    // before the hour of row 2 changed.
    WriteGridFile(edited, files.rules());
    // With an empty table open() skips its save. Otherwise it would overwrite the edited file with
    // the unedited rules.
    rules = RulesTable();

    TMainForm& window = open();
    EXPECT_TRUE(window.rules().ruleEnabled(1));
    EXPECT_FALSE(window.rules().ruleEnabled(2));
    EXPECT_TRUE(window.rules().ruleEnabled(3));
    ASSERT_EQ(dialogs.errors.size(), 1) << dialogs.errors.join('\n').toStdString();
    EXPECT_TRUE(dialogs.errors.front().startsWith("1 rule(s)"));
    EXPECT_TRUE(dialogs.errors.front().endsWith("\ntwo.vsq (row 2)"))
        << dialogs.errors.front().toStdString();
}

// Start-up boxes left open while minute ticks come: nothing is saved from
// state that was not loaded, and a rules file that could not be loaded stays.
class StartupBoxTest;
struct StartupBox {
    const char* name;
    // The arranging lambdas capture nothing, so they convert to plain function pointers. The
    // fixture and the damaged bytes therefore come in as arguments.
    void (*arrange)(StartupBoxTest& test, const std::string& damaged);
    const char* boxSays;
    // True where the rules could not be loaded: neither the ticks nor closing may then write
    // rules.sg. Where it is false the rules did load, and saving them is allowed as long as they
    // are kept.
    bool rulesFileUnchanged;
};

// The arranging functions stand outside the class, so the using declarations open the inherited
// members to them.
class StartupBoxTest : public WindowTest, public ::testing::WithParamInterface<StartupBox> {
public:
    using WindowTest::addRule;
    using WindowTest::files;
    using WindowTest::rules;
    using WindowTest::write;
};

const StartupBox kStartupBoxes[] = {
    {"DamagedRules",
     [](StartupBoxTest& t, const std::string& damaged) { t.write("rules.sg", damaged); },
     "The rules could not be loaded", true},
    {"DamagedRulesWithoutRoomForACopy",
     [](StartupBoxTest& t, const std::string& damaged) {
         t.write("rules.sg", damaged);
         // A directory under this name keeps a copy of the damaged file from being written there.
         fs::create_directories(t.files.path("rules.sg.bad"));
     },
     "The rules could not be loaded", true},
    {"ShortCheckFile",
     [](StartupBoxTest& t, const std::string&) {
         t.addRule(Rule("a.vsq"));
         t.addRule(Rule("b.vsq"));
         SaveRules(t.rules, t.files);
         // One line for two rules, so the switch of the second is missing while rules.sg itself is
         // whole.
         t.write("check.txt", "1\r\n");
     },
     "check.txt", false},
    {"TypeListMissing",
     [](StartupBoxTest& t, const std::string&) {
         t.addRule(Rule("a.vsq"));
         SaveRules(t.rules, t.files);
         fs::remove(t.files.types());
     },
     "rule types could not be read", false},
};

TEST_P(StartupBoxTest, LosesNothingWhileTheBoxIsOpen) {
    std::string damaged(600, '\0');
    // A fixed seed gives the same 600 bytes on each run, so a failure can be repeated.
    std::mt19937 random(13);
    for (char& byte : damaged) {
        byte = static_cast<char>(random());
    }
    const LineList log{"l1", "l2", "l3", "l4", "l5"};
    SaveLines(files.log(), log);
    LineList settingsLines(16, "0");
    settingsLines[9] = "C:\\Projects";
    SaveLines(files.settings(), settingsLines);
    GetParam().arrange(*this, damaged);
    const std::string rulesBefore = read("rules.sg");

    bool inBox = false;
    // The ticks go through form, which open() sets only after the window's constructor has
    // returned. The boxes therefore have to come later than that, while open() shows the window
    // and handles events.
    dialogs.whileErrorShown = [&](const QString&) {
        // A tick may raise a box of its own and come back here. The flag keeps that from starting
        // three more ticks inside each one.
        if (inBox) {
            return;
        }
        inBox = true;
        for (int minute = 1; minute <= 3; ++minute) {
            clock.moment = At(2026, 12, 13, 12, minute);
            form->Timer1Timer();
        }
        inBox = false;
    };
    // The rules are in their files already; open() must not save them again.
    rules = RulesTable();
    open();

    ASSERT_FALSE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.errors.front().contains(GetParam().boxSays))
        << dialogs.errors.front().toStdString();
    // A short check.txt or a missing type list must not be reported as rules that failed to load.
    if (!QString(GetParam().boxSays).contains("rules could not")) {
        EXPECT_FALSE(dialogs.errors.join('\n').contains("rules could not be loaded"));
    }
    const LineList logAfter = lines("stat.txt");
    ASSERT_GE(logAfter.size(), log.size());
    // Ticks may add lines on top, so the five old lines are looked for at the end. The size check
    // above keeps end() - 5 within the list.
    EXPECT_EQ(LineList(logAfter.end() - 5, logAfter.end()), log);
    const LineList settingsAfter = lines("settings.set");
    ASSERT_EQ(settingsAfter.size(), 16u);
    EXPECT_EQ(settingsAfter[9], "C:\\Projects");
    if (GetParam().rulesFileUnchanged) {
        EXPECT_EQ(read("rules.sg"), rulesBefore);
        form->close();
        EXPECT_EQ(read("rules.sg"), rulesBefore) << "closing keeps it too";
    } else {
        EXPECT_NE(read("rules.sg").find("a.vsq"), std::string::npos);
    }
}

// The name of each case becomes part of the test's name, so it has to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Triggers, StartupBoxTest, ::testing::ValuesIn(kStartupBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::timekeep::test
