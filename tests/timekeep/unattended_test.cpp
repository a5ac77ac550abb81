// A schedule left to run unattended: runs missed while the computer was off
// are caught up once when asked for, and a module that ended without
// finishing is noticed, told once, and counts as free when asked for.
#include "scheduler_fixture.h"

#include "platform/folders.h"

#include "timekeep/core/rule_status.h"

#include <algorithm>

namespace quorvane::timekeep::test {
namespace {

// Turns catch-up on or off and leaves the other tick options at their defaults, so a test that
// wants the pause too sets it on the result.
TickSettings CatchingUp(bool on = true) {
    TickSettings settings;
    settings.catchUpMissedRuns = on;
    return settings;
}

// Describes a rule for 10:00 that last ran on the given day. The cell text holds the day of the
// month, the date beside it the full day: 5 December 2026 gives "5" and that date. Weekday, day
// and month keep the RuleCells defaults unless the caller changes them.
RuleCells LastStarted(const std::string& project, RuleKind kind, LocalDate last) {
    RuleCells rule;
    rule.project = project;
    rule.kind = kind;
    rule.hour = "10";
    rule.minute = "0";
    rule.lastStart = std::to_string(last.day);
    rule.lastStartDate = last;
    return rule;
}

std::size_t Count(const LineList& lines, const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(),
                      [&](const auto& line) { return line.find(text) != std::string::npos; }));
}

using MissedRunTest = SchedulerFixture;

// Runs each table row first with catch-up off, then on. With a last start on 5 December and now
// the 14th, the runs of the 6th to the 13th were missed, yet a single start comes, recorded for
// the 13th. At 8:00 the day's own 10:00 run is not due, so whatever starts is a caught-up run.
TEST_F(MissedRunTest, EachKindCatchesUpOnlyItsMostRecentMissedDay) {
    struct Case {
        const char* name;
        RuleKind kind;
        const char* cell;  // Day of week, Day, Days or "day month", as the kind uses
        LocalDate last;
        LocalDateTime now;
        std::optional<LocalDate> missed;
        bool enabled = true;
    };
    // clang-format off
    const Case cases[] = {
        {"daily, off for a day", RuleKind::Daily, "", {2026, 12, 12}, At(2026, 12, 14, 8, 0),
         LocalDate{2026, 12, 13}},
        {"daily, off for a week: runs once", RuleKind::Daily, "", {2026, 12, 5},
         At(2026, 12, 14, 8, 0), LocalDate{2026, 12, 13}},
        {"daily, started yesterday", RuleKind::Daily, "", {2026, 12, 13}, At(2026, 12, 14, 8, 0),
         std::nullopt},
        {"daily, across the year's end", RuleKind::Daily, "", {2026, 12, 30}, At(2027, 1, 1, 8, 0),
         LocalDate{2026, 12, 31}},
        {"weekly, its Friday passed", RuleKind::Weekly, "Friday", {2026, 12, 4},
         At(2026, 12, 14, 8, 0), LocalDate{2026, 12, 11}},
        {"weekly, already started that week", RuleKind::Weekly, "Friday", {2026, 12, 11},
         At(2026, 12, 14, 8, 0), std::nullopt},
        {"weekly, its day is today: today's run comes at its time", RuleKind::Weekly, "Monday",
         {2026, 12, 7}, At(2026, 12, 14, 8, 0), std::nullopt},
        {"monthly, across the month's end", RuleKind::Monthly, "30", {2026, 10, 30},
         At(2026, 12, 2, 8, 0), LocalDate{2026, 11, 30}},
        {"monthly, the 31st after a month of 30 days is more than a month back",
         RuleKind::Monthly, "31", {2026, 9, 30}, At(2026, 12, 2, 8, 0), std::nullopt},
        {"day multiple, its day passed", RuleKind::DayMultiple, "7", {2026, 12, 7},
         At(2026, 12, 16, 8, 0), LocalDate{2026, 12, 14}},
        {"day multiple, across the month's end", RuleKind::DayMultiple, "7", {2026, 11, 21},
         At(2026, 12, 2, 8, 0), LocalDate{2026, 11, 28}},
        {"yearly, across the year's end", RuleKind::Yearly, "31 December", {2025, 12, 31},
         At(2027, 1, 3, 8, 0), LocalDate{2026, 12, 31}},
        {"yearly, missed for two years: runs once", RuleKind::Yearly, "5 March", {2024, 3, 5},
         At(2026, 12, 14, 8, 0), LocalDate{2026, 3, 5}},
        {"a disabled rule", RuleKind::Daily, "", {2026, 12, 12}, At(2026, 12, 14, 8, 0),
         std::nullopt, false},
        {"on demand is never caught up", RuleKind::OnDemand, "", {2026, 12, 1},
         At(2026, 12, 14, 8, 0), std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rules = RulesTable();
        log.setLines({});
        starter.starts.clear();
        RuleCells rule = LastStarted("a.vsq", c.kind, c.last);
        rule.enabled = c.enabled;
        const std::string cell = c.cell;
        if (c.kind == RuleKind::Weekly) {
            rule.dayOfWeek = cell;
        } else if (c.kind == RuleKind::DayMultiple) {
            rule.days = cell;
        } else if (c.kind == RuleKind::Monthly || c.kind == RuleKind::Yearly) {
            // Splits at the first blank: "31 December" gives day "31" and month "December"; a
            // monthly "30" has no blank, so it is taken whole and the month is left empty.
            rule.day = cell.substr(0, cell.find(' '));
            rule.month = cell.find(' ') == std::string::npos ? "" : cell.substr(cell.find(' ') + 1);
        } else if (c.kind == RuleKind::OnDemand) {
            rule.lastStart = "0";
        }
        const int row = addRule(rule);
        clock.moment = c.now;

        // This tick comes first and must leave no trace, or the next one would have nothing to
        // catch up.
        EXPECT_EQ(tick(CatchingUp(false)).startedRow, -1) << "off, the timetable stays the suite's";
        const TickResult result = tick(CatchingUp());
        if (!c.missed) {
            EXPECT_EQ(result.startedRow, -1);
            EXPECT_TRUE(log.lines().empty());
            continue;
        }
        ASSERT_EQ(result.startedRow, row);
        ASSERT_EQ(log.lines().size(), 2u);
        LocalDateTime due;
        due.date = *c.missed;
        due.hour = 10;
        EXPECT_EQ(log.lines()[0], log.stamp(c.now) + " C:\\Sites\\a.vsq started");
        EXPECT_EQ(log.lines()[1], log.stamp(c.now) + " C:\\Sites\\a.vsq: catching up the run due " +
                                      log.stamp(due));
        EXPECT_EQ(rules.text(col::kLastStart, row), std::to_string(c.missed->day))
            << "recorded for the day it stands for";
        EXPECT_EQ(rules.lastStartDate(row), c.missed);
        EXPECT_EQ(tick(CatchingUp()).startedRow, -1) << "once";
    }
}

// Today's rules first; then missed runs one a tick, in row order, each when
// its module is free and the pause allows.
TEST_F(MissedRunTest, MissedRunsWaitForTodaysRulesTheirModuleAndThePause) {
    // Rows 1 and 2 missed the 13th; row 3 has its own 7:00 run today. At 8:00 the finish at minute
    // 479 is one minute old, so the pause of three holds everything. Without the pause row 3 goes
    // first, then row 2 because RankDone is "0", and row 1 when that flag turns "1". At 10:00 rows
    // 1 and 2 start once more, for today.
    const int rank = addRule(LastStarted("rank.vsq", RuleKind::Daily, {2026, 12, 12}));
    const int links = addRule(LastStarted("links.pdq", RuleKind::Daily, {2026, 12, 12}));
    RuleCells today = LastStarted("index.hbq", RuleKind::Daily, {2026, 12, 13});
    today.hour = "7";
    const int index = addRule(today);
    registry.set("RankDone", "0");
    registry.set("LastFinished", std::to_string(8 * 60 - 1));
    clock.moment = At(2026, 12, 14, 8, 0);

    TickSettings paused = CatchingUp();
    paused.pauseEnabled = true;
    paused.pauseMinutes = 3;
    EXPECT_EQ(tick(paused).startedRow, -1);
    EXPECT_EQ(tick(CatchingUp()).startedRow, index);
    EXPECT_EQ(tick(CatchingUp()).startedRow, links) << "the ranking module is busy";
    EXPECT_EQ(tick(CatchingUp()).startedRow, -1);
    registry.set("RankDone", "1");
    EXPECT_EQ(tick(CatchingUp()).startedRow, rank);
    EXPECT_EQ(tick(CatchingUp()).startedRow, -1);
    clock.moment = At(2026, 12, 14, 10, 0);
    EXPECT_EQ(tick(CatchingUp()).startedRow, rank) << "today's own run still comes at its time";
    EXPECT_EQ(tick(CatchingUp()).startedRow, links);
    EXPECT_EQ(tick(CatchingUp()).startedRow, -1);
}

// A caught-up run stands for the day it missed: the rule still runs at its
// own time on its own day. Once that time has passed too, one start covers
// both.
TEST_F(MissedRunTest, ACaughtUpRunLeavesTheDaysOwnRunInPlace) {
    // In the first case the run of the 13th is made up at 9:51 on the 14th and recorded for the
    // 13th, which leaves 10:00 open. In the last, 10:00 has gone by at 11:00, so the one start
    // counts for the 14th and nothing follows up to 23:59. The weekly case relies on Monday, the
    // weekday RuleCells gives by default.
    struct Case {
        const char* name;
        RuleKind kind;
        const char* hour;
        LocalDate last;
        LocalDateTime catchUp;
        LocalDateTime ownTime;  // none: the catch-up was today's start as well
        bool todaysRunComes;
    };
    // clang-format off
    const Case cases[] = {
        {"daily 10:00 missed yesterday, caught up at 09:51", RuleKind::Daily, "10",
         {2026, 12, 12}, At(2026, 12, 14, 9, 51), At(2026, 12, 14, 10, 0), true},
        {"weekly Monday 22:00 caught up on Monday morning", RuleKind::Weekly, "22",
         {2026, 11, 30}, At(2026, 12, 14, 8, 0), At(2026, 12, 14, 22, 0), true},
        {"daily 10:00, the computer came on at 11:00", RuleKind::Daily, "10",
         {2026, 12, 12}, At(2026, 12, 14, 11, 0), At(2026, 12, 14, 23, 59), false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rules = RulesTable();
        RuleCells cells = LastStarted("a.vsq", c.kind, c.last);
        cells.hour = c.hour;
        const int row = addRule(cells);
        clock.moment = c.catchUp;
        ASSERT_EQ(tick(CatchingUp()).startedRow, row);
        EXPECT_EQ(tick(CatchingUp()).startedRow, -1);
        clock.moment = c.ownTime;
        clock.moment.minute -= 1;
        EXPECT_EQ(tick(CatchingUp()).startedRow, -1) << "not before its time";
        clock.moment = c.ownTime;
        EXPECT_EQ(tick(CatchingUp()).startedRow, c.todaysRunComes ? row : -1);
        EXPECT_EQ(rules.lastStartDate(row), c.ownTime.date);
        EXPECT_EQ(tick(CatchingUp()).startedRow, -1) << "once";
    }
}

TEST_F(MissedRunTest, StatusShowsAMissedRunWaitingAndThenScanned) {
    RuleCells rule = LastStarted("a.vsq", RuleKind::Weekly, {2026, 12, 4});
    rule.dayOfWeek = "Friday";
    const int row = addRule(rule);
    const LocalDateTime monday = At(2026, 12, 14, 8, 0);
    // Recolours the table for a given catch-up option and reads the status cell back, so one rule
    // can be looked at under both options. The missed Friday, 11 December, shows as waiting with
    // catch-up on; once the tick has recorded it, it shows as scanned.
    auto status = [&](bool catchUp) {
        UpdateRuleStatus(rules, KindNames::Load(files.types()), monday, false,
                         StatusExtras{catchUp, {}});
        return rules.colour(col::kStatus, row);
    };
    EXPECT_EQ(status(false), kIdleColour);
    EXPECT_EQ(status(true), kWaitingColour);
    clock.moment = monday;
    tick(CatchingUp());
    EXPECT_EQ(status(true), kScannedColour);
    EXPECT_EQ(status(false), kIdleColour);
}

// Follows a module through start, busy flag and end. Rows 1 and 2 are both .vsq projects due at
// 10:00 and share RankDone, so whether row 2 starts tells whether the module counts as free.
class ModuleEndTest : public SchedulerFixture {
protected:
    ModuleEndTest() {
        for (const char* project : {"first.vsq", "second.vsq"}) {
            addRule(LastStarted(project, RuleKind::Daily, {2026, 12, 13}));
        }
        clock.moment = At(2026, 12, 14, 10, 0);
        runningPrograms.emplace();  // only the processes the test starts run
    }
    // The minute goes on with every tick, within the day.
    TickResult nextTick(bool restartEnded) {
        // Raised before the tick, so the first one is at 10:01. Nothing carries into the hour,
        // which limits a test to fewer than sixty ticks.
        ++clock.moment.minute;
        TickSettings settings;
        settings.restartEndedModules = restartEnded;
        return tick(settings);
    }
    // The first rule starts and its module takes the project.
    void startFirstAndEndIt(std::uint32_t exitCode) {
        ASSERT_EQ(nextTick(false).startedRow, 1);
        registry.set("RankDone", "0");
        // A tick with the process alive and the flag busy, in which row 2 has to wait. The exit
        // code is set afterwards, so the end is first seen by the caller's next tick.
        ASSERT_EQ(nextTick(false).startedRow, -1);
        *starter.ends.at(0) = exitCode;
    }
    std::size_t endedLines() const {
        return Count(log.lines(), "C:\\Sites\\first.vsq: vostrel ended without finishing");
    }
};

TEST_F(ModuleEndTest, AModuleThatEndedWithItsFlagBusyIsToldOnceAndStaysBusy) {
    // Above 2147483647, so the log line also shows that the code is written unsigned.
    startFirstAndEndIt(3221225477u);
    // An end takes two ticks to tell: the first sees it, the second finds the flag still "0" and
    // writes the line.
    EXPECT_EQ(nextTick(false).startedRow, -1);
    EXPECT_EQ(endedLines(), 0u) << "it may have set its flag just as it ended";
    EXPECT_EQ(nextTick(false).startedRow, -1);
    ASSERT_EQ(endedLines(), 1u);
    EXPECT_NE(log.lines()[0].find(
                  " C:\\Sites\\first.vsq: vostrel ended without finishing (exit code 3221225477)"),
              std::string::npos)
        << log.lines()[0];
    EXPECT_EQ(nextTick(false).startedRow, -1) << "the module still reads busy";
    EXPECT_EQ(nextTick(false).startedRow, -1);
    EXPECT_EQ(endedLines(), 1u) << "told once";
    EXPECT_EQ(registry.readString(platform::Hive::CurrentUser, kSuiteKey, "RankDone"), "0")
        << "the flag is the module's";

    UpdateRuleStatus(rules, KindNames::Load(files.types()), clock.moment, false,
                     StatusExtras{false, watch.endedProjects()});
    EXPECT_EQ(rules.colour(col::kStatus, 1), kEndedColour);
    EXPECT_EQ(rules.colour(col::kStatus, 2), kWaitingColour);
    // TrayHint gets the table alone, so it reports what UpdateRuleStatus has just put there; a
    // group without projects keeps its heading.
    EXPECT_EQ(TrayHint(rules),
              "Scanned projects:\n\nWaiting projects:\nsecond.vsq\n\nEnded without finishing:\n"
              "first.vsq\n");

    // Run again by hand, the module finishes and is free: the mark goes.
    registry.set("RankDone", "1");
    EXPECT_EQ(nextTick(false).startedRow, 2);
    EXPECT_TRUE(watch.endedProjects().empty());
}

TEST_F(ModuleEndTest, AModuleKilledByASignalIsToldSo) {
    starter.bySignal = true;
    // 137 is the form a POSIX exit code takes for signal 9; FakeProcess takes the 128 off again
    // because bySignal is set.
    startFirstAndEndIt(128 + 9);
    nextTick(false);
    nextTick(false);
    ASSERT_EQ(endedLines(), 1u);
    EXPECT_TRUE(log.lines()[0].ends_with(
        " C:\\Sites\\first.vsq: vostrel ended without finishing (killed by signal 9)"))
        << log.lines()[0];
}

// After a restart of the computer (or of the scheduler) no process of ours is
// left to follow: a flag left busy is told by the module's processes.
TEST_F(ModuleEndTest, AModuleLeftBusyWithNothingRunningIsToldOnceMarkedAndFreedWhenAsked) {
    // The newest line is first, so second.vsq at 10:05 is this module's last start, and the end is
    // laid to it, not to first.vsq from 10:00.
    log.setLines({log.stamp(At(2026, 12, 13, 10, 5)) + " C:\\Sites\\second.vsq started",
                  log.stamp(At(2026, 12, 13, 10, 0)) + " C:\\Sites\\first.vsq started"});
    registry.set("RankDone", "0");
    watch.checkLeftBusy(registry, log, clock.moment, rules, suiteDir());  // as at start
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0], log.stamp(clock.moment) +
                                  " C:\\Sites\\second.vsq: vostrel ended without finishing (its "
                                  "done flag reads busy and it is not running)")
        << "against the project it was last started for";

    EXPECT_EQ(nextTick(false).startedRow, -1) << "busy unless asked";
    EXPECT_EQ(log.lines().size(), 3u) << "told once";
    UpdateRuleStatus(rules, KindNames::Load(files.types()), clock.moment, false,
                     StatusExtras{false, watch.endedProjects()});
    EXPECT_EQ(rules.colour(col::kStatus, 2), kEndedColour);
    EXPECT_NE(TrayHint(rules).find("Ended without finishing:\nsecond.vsq\n"), std::string::npos);

    // With the option on, the busy flag no longer holds the module, and row order brings row 1
    // first although the end was told for second.vsq.
    EXPECT_EQ(nextTick(true).startedRow, 1);
}

TEST_F(ModuleEndTest, AModuleStartedByHandStaysBusyWhileItRuns) {
    // Has to be the same text ModuleWatch asks about, since the set is searched for an exact
    // match.
    const std::string program = suiteDir() + "vostrel" + platform::kPathSeparator + "vostrel" +
                                std::string(kExecutableSuffix);
    registry.set("RankDone", "0");
    runningPrograms = std::set<std::string>{program};
    EXPECT_EQ(nextTick(true).startedRow, -1);
    EXPECT_EQ(nextTick(true).startedRow, -1);
    EXPECT_TRUE(log.lines().empty());

    runningPrograms->clear();  // it crashed
    // No start of the scheduler's own is behind the flag, so there is no end to see first: the
    // same tick tells it and starts row 1.
    EXPECT_EQ(nextTick(true).startedRow, 1);
    EXPECT_EQ(Count(log.lines(), "vostrel ended without finishing"), 1u);

    // A flag the module never wrote is no module left busy.
    registry.deleteValue(platform::Hive::CurrentUser, kSuiteKey, "RankDone");
    // A new watch has no memory of the earlier start. It is told that nothing runs, and row 2 is
    // still due, yet without the value the tick neither starts it nor adds a log line.
    watch = ModuleWatch([](const std::string&) { return std::optional<bool>(false); });
    EXPECT_EQ(nextTick(true).startedRow, -1);
    EXPECT_EQ(Count(log.lines(), "vostrel ended without finishing"), 1u);
}

TEST_F(ModuleEndTest, WhenAskedForTheModuleIsStartedAgainAtTheTickThatTellsIt) {
    // Row 3 waits at the end as a probe: were the second start taken for ended or free, the last
    // tick would start it.
    addRule(LastStarted("third.vsq", RuleKind::Daily, {2026, 12, 13}));
    startFirstAndEndIt(3);
    EXPECT_EQ(nextTick(true).startedRow, -1);
    EXPECT_EQ(nextTick(true).startedRow, 2);
    EXPECT_EQ(endedLines(), 1u);
    EXPECT_EQ(nextTick(true).startedRow, -1) << "the new start runs and its flag reads busy";
}

// "Start again" on a module that dies on every start: its tries count per
// rule, and a restart of the scheduler the same day does not give them back.
class StartAgainTest : public ModuleEndTest {
protected:
    StartAgainTest() {
        // Has the counts kept with the scheduler's files for this date, which lets restart() pick
        // them up in a new watch.
        watch.keepCountsIn(files, clock.moment.date);
        // Unchecked, row 2 can't take the module in place of the rule under test.
        rules.setCheckBox(col::kProject, 2, CheckBox::Unchecked);
        RuleCells evening = LastStarted("first.vsq", RuleKind::Daily, {2026, 12, 13});
        evening.hour = "23";
        addRule(evening);  // row 3: the same project as row 1
    }
    // The first rule, run by hand while its module is taken: started, it
    // ends without finishing, and the tick after that tells it.
    TickResult runFirstAndItDies() {
        // Asked for by hand because a daily rule that has started is done for the day. The end set
        // here is told by the next call's first tick, which can also start the rule again.
        rules.setRunRequested(1, true);
        const TickResult started = nextTick(true);
        if (started.startedRow == 1) {
            registry.set("RankDone", "0");
            *starter.ends.back() = 3;
            EXPECT_EQ(nextTick(true).startedRow, -1) << "its end is seen";
        }
        return started;
    }
    void giveUpTheFirstRule() {
        // The "4 times" in the log text fits kStartsAgain at 3: one start and three more. The
        // fifth request is then refused and logged.
        for (int start = 1; start <= ModuleWatch::kStartsAgain + 1; ++start) {
            ASSERT_EQ(runFirstAndItDies().startedRow, 1) << "start " << start;
        }
        rules.setRunRequested(1, true);
        EXPECT_EQ(nextTick(true).startedRow, -1) << "given up";
        ASSERT_FALSE(log.lines().empty());
        EXPECT_NE(log.lines()[0].find("given up: vostrel ended without finishing 4 times"),
                  std::string::npos)
            << log.lines()[0];
    }
    void restart() {
        // Replaces the watch as a new scheduler would: the counts in memory go, and keepCountsIn
        // comes before checkLeftBusy so that the saved ones are there when the flag, still "0", is
        // looked at.
        watch = ModuleWatch([this](const std::string& program) -> std::optional<bool> {
            return runningPrograms->count(program) > 0;
        });
        watch.keepCountsIn(files.newRun(), clock.moment.date);
        watch.checkLeftBusy(registry, log, clock.moment, rules, suiteDir());
    }
};

TEST_F(StartAgainTest, TheTriesAreTheRulesAndOutlastARestartTheSameDay) {
    giveUpTheFirstRule();
    restart();
    EXPECT_EQ(nextTick(true).startedRow, -1) << "its tries came back with the restart";
    EXPECT_EQ(nextTick(true).startedRow, -1);
    EXPECT_EQ(Count(log.lines(), "given up"), 1u);

    // Row 3 is due at 23:00 and names the same project, so a count kept per project would hold it
    // back too.
    clock.moment.hour = 23;
    EXPECT_EQ(nextTick(true).startedRow, 3) << "another rule on the project has its own tries";
}

TEST_F(StartAgainTest, TheCountEndsWithTheDay) {
    giveUpTheFirstRule();
    // 9:00 lies before the rule's 10:00, so the start comes from the request, and the new date
    // given to keepCountsIn sets the old count aside.
    clock.moment = At(2026, 12, 15, 9, 0);
    restart();
    EXPECT_EQ(runFirstAndItDies().startedRow, 1);
}

TEST_F(ModuleEndTest, AModuleThatSetItsFlagAsItEndedFinished) {
    const struct {
        const char* name;
        const char* flagAtFirstLook;
        const char* flagATickLater;
    } cases[] = {{"set before the end was seen", "1", "1"},
                 {"set just after the end was seen", "0", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // startFirstAndEndIt reads ends.at(0), so the list has to begin with this case's start.
        starter.starts.clear();
        starter.ends.clear();
        // Puts row 1 back to having last run on the 13th; its start in the case before would
        // otherwise keep it from being due.
        rules.setText(col::kLastStart, 1, "13");
        rules.setLastStartDate(1, LocalDate{2026, 12, 13});
        registry.set("RankDone", "1");
        startFirstAndEndIt(0);
        registry.set("RankDone", c.flagAtFirstLook);
        nextTick(false);
        registry.set("RankDone", c.flagATickLater);
        nextTick(true);
        EXPECT_EQ(endedLines(), 0u);
        EXPECT_TRUE(watch.endedProjects().empty());
    }
}

}  // namespace
}  // namespace quorvane::timekeep::test
