// The minute tick as a whole: the queue, the pause, the start itself, and
// what it saves.
#include "scheduler_fixture.h"

#include "platform/folders.h"
#include "shared/line_list.h"
#include "timekeep/core/module_table.h"

#include <filesystem>

namespace quorvane::timekeep::test {
namespace {

using TickTest = SchedulerFixture;

// settings.set holds a scrambled password: a user who made it theirs alone
// keeps it so, whatever the ticks write into it.
TEST_F(TickTest, ASettingsFileOfTheOwnerAloneStaysSoAfterTheTicksSaves) {
#ifdef _WIN32
    GTEST_SKIP() << "a file takes its folder's rights on Windows";
#else
    namespace fs = std::filesystem;
    LineList settings(16, "0");
    settings[9] = "C:\\Elsewhere";  // the tick writes its last project folder here
    SaveLines(files.settings(), settings);
    // Set after the file is made, so the ticks meet an existing file with 0600 and have to carry
    // those rights over.
    fs::permissions(files.settings(), fs::perms::owner_read | fs::perms::owner_write);
    tick();
    tick();
    // Without this change from C:\Elsewhere, the rights check below would also pass for a file no
    // tick had touched.
    EXPECT_EQ(LoadLines(files.settings()).at(9), "C:\\Projects") << "the tick saved it";
    EXPECT_EQ(fs::status(files.settings()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
#endif
}

RuleCells DailyAt(const std::string& project, const std::string& hour, const std::string& minute) {
    RuleCells rule;
    rule.project = project;
    rule.hour = hour;
    rule.minute = minute;
    return rule;
}

// Takes the first argument of each recorded start, leading dash included; at(0) throws if a start
// had none.
std::vector<std::string> StartedPaths(const RecordingStarter& starter) {
    std::vector<std::string> paths;
    for (const auto& start : starter.starts) {
        paths.push_back(start.arguments.at(0));
    }
    return paths;
}

// Both projects end in .vsq and so share the RankDone flag. One rule starts at 10:00, the flag at
// "0" holds the other at 10:01, and it can go once the flag is "1" again; the extra tick at 10:31
// would show up a repeated start.
TEST_F(TickTest, TwoRulesForOneModuleRunOneAfterTheOther) {
    addRule(DailyAt("upper.vsq", "10", "0"));
    addRule(DailyAt("lower.vsq", "10", "0"));
    clock.moment = At(2026, 12, 14, 9, 59);
    tick();
    EXPECT_TRUE(starter.starts.empty());

    clock.moment = At(2026, 12, 14, 10, 0);
    tick();
    // The module has taken the project and cleared its flag.
    registry.set("RankDone", "0");
    clock.moment = At(2026, 12, 14, 10, 1);
    tick();
    registry.set("RankDone", "1");
    clock.moment = At(2026, 12, 14, 10, 30);
    tick();
    clock.moment = At(2026, 12, 14, 10, 31);
    tick();

    EXPECT_EQ(StartedPaths(starter),
              (std::vector<std::string>{"-C:\\Sites\\upper.vsq", "-C:\\Sites\\lower.vsq"}));
}

// The two projects use different flags, so neither waits for the other: what spreads them out is
// the limit of one start a tick, in row order. At 10:05 both are still due, five minutes late, and
// the third tick must add nothing.
TEST_F(TickTest, TwoModulesOnePerTickUpperFirst) {
    addRule(DailyAt("links.pdq", "10", "0"));
    addRule(DailyAt("rank.vsq", "10", "0"));
    clock.moment = At(2026, 12, 14, 10, 5);
    tick();
    tick();
    tick();
    EXPECT_EQ(StartedPaths(starter),
              (std::vector<std::string>{"-C:\\Sites\\links.pdq", "-C:\\Sites\\rank.vsq"}));
}

TEST_F(TickTest, RuleWaitsForBusyModuleSameDay) {
    addRule(DailyAt("a.vsq", "9", "30"));
    registry.set("RankDone", "0");
    // Ticks in minutes of the day, from 570 (9:30) to 668 (11:08) in steps of seven, fifteen in
    // all, none of which may start the waiting rule or use up its run.
    for (int minute = 9 * 60 + 30; minute < 11 * 60 + 12; minute += 7) {
        clock.moment = At(2026, 12, 14, minute / 60, minute % 60);
        tick();
    }
    EXPECT_TRUE(starter.starts.empty());
    registry.set("RankDone", "1");
    clock.moment = At(2026, 12, 14, 11, 12);
    const TickResult result = tick();
    EXPECT_EQ(result.startedRow, 1);
    EXPECT_EQ(starter.starts.size(), 1u);
}

TEST_F(TickTest, DoneFlagIsReadOnlyAfterTheDayTest) {
    RuleCells weekly = DailyAt("a.vsq", "0", "1");
    weekly.kind = RuleKind::Weekly;
    weekly.dayOfWeek = "Monday";
    addRule(weekly);
    // At() fills in 12:00, so the rule's time of 0:01 has passed and the weekday is what rules it
    // out before the flag is read.
    clock.moment = At(2026, 12, 13);  // a Sunday
    watchModules = false;             // the watch looks at every flag on its own
    tick();
    EXPECT_EQ(std::count(registry.reads.begin(), registry.reads.end(), "RankDone"), 0);
}

TEST_F(TickTest, PauseCountsAcrossMidnight) {
    addRule(DailyAt("a.vsq", "0", "0"));
    // Minute 1439 of the day is 23:59. At 0:01 two minutes have gone by, less than the pause of
    // three; at 0:02 it is three and the rule starts.
    registry.set("LastFinished", "1439");
    TickSettings settings;
    settings.pauseEnabled = true;
    settings.pauseMinutes = 3;

    clock.moment = At(2026, 12, 14, 0, 1);
    TickResult result = tick(settings);
    EXPECT_TRUE(result.paused);
    EXPECT_TRUE(starter.starts.empty());
    EXPECT_EQ(deliveries.size(), 1u) << "a paused tick still delivers";

    clock.moment = At(2026, 12, 14, 0, 2);
    result = tick(settings);
    EXPECT_FALSE(result.paused);
    EXPECT_EQ(starter.starts.size(), 1u);
}

TEST_F(TickTest, MinutesSinceFinish) {
    // A finish later in the day than now counts as yesterday's: 1 + 1440 - 1439 = 2. Equal minutes
    // give 0, not a whole day.
    EXPECT_EQ(MinutesSinceFinish(1439, 1), 2);
    EXPECT_EQ(MinutesSinceFinish(600, 605), 5);
    EXPECT_EQ(MinutesSinceFinish(0, 0), 0);
}

TEST_F(TickTest, StartGivesProgramFolderAndThreeArguments) {
    addRule(DailyAt("a.vsq", "0", "1"));
    TickSettings settings;
    settings.saveReportsToDirectory = true;  // either delivery option asks for reports
    tick(settings);

    ASSERT_EQ(starter.starts.size(), 1u);
    const auto& start = starter.starts[0];
    const std::string moduleDir = suiteDir() + "vostrel" + platform::kPathSeparator;
    EXPECT_EQ(start.program, moduleDir + "vostrel" + std::string(kExecutableSuffix));
    EXPECT_EQ(start.workingDir, moduleDir);
    // The dash and path come first, then the report flag, then the server flag; "-no" fills the
    // place of an option that is off.
    EXPECT_EQ(start.arguments, (std::vector<std::string>{"-C:\\Sites\\a.vsq", "-email", "-no"}));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines()[0], DefaultTimeStamp(clock.moment) + " C:\\Sites\\a.vsq started");
}

TEST_F(TickTest, FlagsFollowTheSettings) {
    addRule(DailyAt("a.vsq", "0", "1"));
    addRule(DailyAt("b.pdq", "0", "1"));
    TickSettings settings;
    settings.serverCheck = true;
    // The first tick starts row 1 with the server check, the second starts row 2 with email
    // reports, so a start has to take its flags from the settings of its own tick.
    tick(settings);
    settings = {};
    settings.emailReports = true;
    tick(settings);
    ASSERT_EQ(starter.starts.size(), 2u);
    EXPECT_EQ(starter.starts[0].arguments[1], "-no");
    EXPECT_EQ(starter.starts[0].arguments[2], "-serversend");
    EXPECT_EQ(starter.starts[1].arguments[1], "-email");
    EXPECT_EQ(starter.starts[1].arguments[2], "-no");
}

// A run by hand goes before due rules, waits for its module and the pause
// like them, and leaves a timed rule's own run for its time.
TEST_F(TickTest, ARunByHandGoesFirstWaitsLikeADueRuleAndKeepsTheRulesOwnRun) {
    addRule(DailyAt("due.vsq", "0", "1"));
    RuleCells later = DailyAt("later.pdq", "23", "0");
    // A start yesterday keeps today's 23:00 run open. The "13" also shows later that the run by
    // hand was not recorded, since that would read "14".
    later.lastStart = "13";
    later.lastStartDate = LocalDate{2026, 12, 13};
    const int row = addRule(later);
    RuleCells onDemand = DailyAt("asked.hbq", "0", "1");
    onDemand.kind = RuleKind::OnDemand;
    const int onDemandRow = addRule(onDemand);
    rules.setRunRequested(row, true);
    rules.setRunRequested(onDemandRow, true);

    TickSettings settings;
    settings.pauseEnabled = true;
    settings.pauseMinutes = 5;
    // Two minutes since the last finish, against a pause of five.
    registry.set("LastFinished", std::to_string(clock.moment.minuteOfDay() - 2));
    EXPECT_EQ(tick(settings).startedRow, -1) << "the pause holds it";
    registry.set("LastFinished", "0");
    // The module of later.pdq is taken, so row 2 keeps its request and row 3 goes ahead.
    registry.set("LinkDone", "0");
    EXPECT_EQ(tick(settings).startedRow, onDemandRow) << "its module busy, the next request goes";
    EXPECT_EQ(rules.text(col::kLastStart, onDemandRow), "14") << "an on-demand run is its run";
    EXPECT_TRUE(rules.runRequested(row));
    registry.set("LinkDone", "1");
    EXPECT_EQ(tick(settings).startedRow, row) << "before the due rule above it";

    ASSERT_EQ(starter.starts.size(), 2u);
    EXPECT_EQ(starter.starts[1].arguments,
              (std::vector<std::string>{"-C:\\Sites\\later.pdq", "-no", "-no"}));
    ASSERT_GE(log.lines().size(), 2u);
    const std::string stamp = DefaultTimeStamp(clock.moment);
    EXPECT_EQ(log.lines()[0], stamp + " C:\\Sites\\later.pdq started");
    EXPECT_EQ(log.lines()[1], stamp + " C:\\Sites\\later.pdq: started by hand");
    EXPECT_FALSE(rules.runRequested(row));
    EXPECT_EQ(rules.text(col::kLastStart, row), "13");
    EXPECT_EQ(rules.lastStartDate(row), (LocalDate{2026, 12, 13}));

    EXPECT_EQ(tick(settings).startedRow, 1);
    EXPECT_EQ(tick(settings).startedRow, -1) << "one run by hand, once";
    clock.moment.hour = 23;
    EXPECT_EQ(tick(settings).startedRow, row) << "its own run at its own time";
}

// Run now on a rule the tick would start anyway: one start, recorded as the
// run it stands for.
TEST_F(TickTest, ARunByHandOfADueRuleIsItsDueRun) {
    // Both cases ask for the rule at 12:00 on 14 December. In the first its 10:00 run is due, so
    // the start is recorded for the 14th and nothing more comes. In the second the 23:00 run of
    // the 13th was missed, so the start is recorded for the 13th and the rule runs again at 23:01.
    const struct {
        const char* name;
        LocalDate lastStart;
        bool catchUp;
        LocalDate recorded;
        bool ownRunLater;  // its own run still comes at 23:00 today
    } cases[] = {
        {"due today", {2026, 12, 13}, false, {2026, 12, 14}, false},
        {"a missed run, caught up", {2026, 12, 12}, true, {2026, 12, 13}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table and an empty start list per case, so that the row number and the start count
        // begin afresh.
        rules = RulesTable();
        starter.starts.clear();
        RuleCells cells = DailyAt("due.vsq", "10", "0");
        if (c.ownRunLater) {
            cells.hour = "23";
        }
        cells.lastStart = std::to_string(c.lastStart.day);
        cells.lastStartDate = c.lastStart;
        const int row = addRule(cells);
        rules.setRunRequested(row, true);
        TickSettings settings;
        settings.catchUpMissedRuns = c.catchUp;
        clock.moment = At(2026, 12, 14, 12, 0);

        EXPECT_EQ(tick(settings).startedRow, row);
        EXPECT_EQ(rules.lastStartDate(row), c.recorded);
        EXPECT_EQ(rules.text(col::kLastStart, row), std::to_string(c.recorded.day));
        clock.moment.minute = 1;
        EXPECT_EQ(tick(settings).startedRow, -1) << "started twice";
        clock.moment.hour = 23;
        EXPECT_EQ(tick(settings).startedRow, c.ownRunLater ? row : -1);
        EXPECT_EQ(starter.starts.size(), c.ownRunLater ? 2u : 1u);
    }
}

// No module handles .txt. The request is cleared instead of being kept for the next tick, and the
// log tells it.
TEST_F(TickTest, ARunByHandForAProjectWithoutModuleIsDroppedAndLogged) {
    const int row = addRule(DailyAt("notes.txt", "0", "1"));
    rules.setRunRequested(row, true);
    EXPECT_EQ(tick().startedRow, -1);
    EXPECT_FALSE(rules.runRequested(row));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines()[0].find("notes.txt: not started by hand"), std::string::npos);
}

// The .pdq module is chosen for both "site.vsq.pdq" and "x.pdq.vsq". The project notes.txt has
// none, so the second tick starts nothing and the count stays at 1.
TEST_F(TickTest, LastExtensionInTheProjectCellChoosesTheModule) {
    addRule(DailyAt("site.vsq.pdq", "0", "1"));
    addRule(DailyAt("notes.txt", "0", "1"));
    tick();
    tick();
    ASSERT_EQ(starter.starts.size(), 1u);
    EXPECT_NE(starter.starts[0].program.find("pandrik"), std::string::npos);
    // Table order decides, not the order in the cell.
    EXPECT_EQ(std::string(ModuleForProject("x.pdq.vsq")->doneFlag), "LinkDone");
    EXPECT_EQ(std::string(ModuleForProject("x.zfq")->doneFlag), "PrDone");
    EXPECT_EQ(std::string(ModuleForProject("x.hbq")->doneFlag), "IndexDone");
}

TEST_F(TickTest, SavesRulesAndLogEvenWhenDeliveryFails) {
    addRule(DailyAt("a.vsq", "0", "1"));
    // Built by hand instead of through tick(), to put in a delivery that throws. RunMinuteTick has
    // to turn the exception into an entry in errors and still write both files.
    TickEnvironment env{
        rules,   log,
        files,   FromOsPath(files.dir),
        clock,   registry,
        starter, [](const LocalDateTime&) {
                            throw std::runtime_error("mail server gone"); },
        ""};
    const TickResult result = RunMinuteTick(env, {});
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0], "mail server gone");
    EXPECT_EQ(LoadLines(files.checks()), LineList{"1"});
    EXPECT_EQ(LoadLines(files.log()).size(), 1u);
}

TEST_F(TickTest, FailuresEndTheirStepAndAreReported) {
    addRule(DailyAt("a.vsq", "0", "1"));
    // The kinds are loaded from this file, so its loss costs the start but not the save that
    // follows. The rule therefore stays due for the second tick.
    std::filesystem::remove(files.types());
    TickResult result = tick();
    EXPECT_EQ(result.errors.size(), 1u);
    EXPECT_TRUE(starter.starts.empty());
    EXPECT_TRUE(std::filesystem::exists(files.rules())) << "the rules are saved all the same";

    // A done flag stored as another type reads as busy.
    std::filesystem::copy_file(std::filesystem::path(QUORVANE_TIMEKEEP_DATA_DIR) / "type.txt",
                               files.types());
    // With type.txt back, the flag is what holds the rule: no error and still no start.
    registry.setNonString("RankDone");
    result = tick();
    EXPECT_TRUE(result.errors.empty());
    EXPECT_TRUE(starter.starts.empty());
}

}  // namespace
}  // namespace quorvane::timekeep::test
