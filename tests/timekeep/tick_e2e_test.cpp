// Ticks against real stand-in module processes and a registry store in a
// temporary folder: the right projects start, in the right order, and the
// modules' reports and registry values come back.
#include "platform/process.h"
#include "platform/registry.h"
#include "shared/line_list.h"
#include "support/test_support.h"
#include "timekeep/core/minute_tick.h"
#include "timekeep/core/module_table.h"
#include "timekeep/core/rule_kind.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace quorvane::timekeep {
namespace {

namespace fs = std::filesystem;
using platform::Hive;
using quorvane::test::EnvGuard;
using quorvane::test::TempDir;

// The time stands still until a test moves the public moment, so a tick's date and hour never
// depend on the real clock. The module processes still run in real time, which is why the tests
// wait on their flags and not on this clock.
class SteppingClock : public Clock {
public:
    LocalDateTime now() const override { return moment; }
    LocalDateTime moment;
};

class TickEndToEnd : public ::testing::Test {
protected:
    TickEndToEnd()
        : registryDir_("QUORVANE_REGISTRY_DIR", (temp / "registry").string()),
          seconds_("QUORVANE_FAKE_MODULE_SECONDS", "2"),
          journal_("QUORVANE_FAKE_MODULE_JOURNAL", (temp / "journal.txt").string()),
          reports_("QUORVANE_FAKE_MODULE_REPORTS", std::nullopt) {
        const fs::path program = temp / "suite" / "timekeep";
        fs::create_directories(program);
        for (const char* name : {"type.txt", "week.txt", "month.txt"}) {
            fs::copy_file(fs::path(QUORVANE_TIMEKEEP_DATA_DIR) / name, program / name);
        }
        for (const auto& module : ModuleTable()) {
            const fs::path dir = temp / "suite" / std::string(module.name);
            fs::create_directories(dir);
            fs::create_symlink(QUORVANE_FAKE_MODULE, dir / module.executable());
        }
        files.dir = program.string();
        registry = platform::OpenRegistryStore(temp / "registry");
        registry->createKey(Hive::CurrentUser, kSuiteKey);
        // Every module starts out free. A flag that is missing does not count as free, so without
        // these values no rule could start.
        for (const auto& module : ModuleTable()) {
            registry->writeString(Hive::CurrentUser, kSuiteKey, std::string(module.doneFlag), "1");
        }
        starter = platform::SystemProgramStarter();
        // Rules from addRule() are set for 9:00, so from 10:00 on they are overdue and may start
        // at the first tick if their day matches.
        clock.moment.date = {2026, 12, 14};  // a Monday
        clock.moment.hour = 10;
    }

    void addRule(const std::string& project, RuleKind kind, const std::string& dayOfWeek) {
        const KindNames kinds = KindNames::Load(files.types());
        const int row = rules.firstEmptyProjectRow();
        // The table grows before the cells are written, and past the new row: for row 1 the count
        // becomes 4, which leaves an empty row for the next call to find.
        rules.setRowCount(row + 3);
        rules.setText(col::kProject, row, project);
        rules.setCheckBox(col::kProject, row, CheckBox::Checked);
        rules.setText(col::kType, row, kinds.nameOf(kind));
        rules.setText(col::kDayOfWeek, row, dayOfWeek);
        rules.setText(col::kHour, row, "9");
        rules.setText(col::kMinute, row, "0");
        rules.setText(col::kPath, row, "C:\\Sites\\" + project);
        // No day of the month is 0, so the rule counts as not yet started today.
        rules.setText(col::kLastStart, row, "0");
    }

    TickResult tick(TickSettings settings = ReportsBack()) {
        // The first tick of a test runs at 10:01. The minute does not carry into the hour, so a
        // test has room for fewer than 60 ticks. The environment is built anew each time over the
        // same members, so rules, log and registry values carry over from tick to tick.
        ++clock.moment.minute;
        TickEnvironment env{rules, log, files, files.dir, clock, *registry, *starter, {}, ""};
        return RunMinuteTick(env, settings);
    }

    static TickSettings ReportsBack() {
        TickSettings settings;
        settings.emailReports = true;
        return settings;
    }

    LineList journalLines(const std::string& containing) const {
        LineList found;
        for (const std::string& line : LoadLines((temp / "journal.txt").string())) {
            if (line.find(containing) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    // Waits until a module's done flag reads the given value.
    bool flagBecomes(const std::string& flag, const std::string& value) {
        // At most 200 looks 50 ms apart, about ten seconds, before giving up. A value that comes
        // and goes between two looks is missed.
        for (int i = 0; i < 200; ++i) {
            if (registry->readString(Hive::CurrentUser, kSuiteKey, flag) == value) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Stays the first member: the guards and the registry store take their paths from it, and
    // members are built in this order and destroyed in reverse, so the folder outlives them.
    TempDir temp;
    EnvGuard registryDir_;
    EnvGuard seconds_;
    EnvGuard journal_;
    EnvGuard reports_;
    SchedulerFiles files;
    RulesTable rules;
    SchedulerLog log;
    SteppingClock clock;
    std::unique_ptr<platform::Registry> registry;
    std::unique_ptr<platform::ProgramStarter> starter;
};

TEST_F(TickEndToEnd, ModulesRunTheDueProjectsInOrder) {
    addRule("first.vsq", RuleKind::Daily, "Monday");
    addRule("second.vsq", RuleKind::Daily, "Monday");
    addRule("links.pdq", RuleKind::Weekly, "Monday");
    addRule("not today.hbq", RuleKind::Weekly, "Tuesday");

    EXPECT_EQ(tick().startedRow, 1);
    // The module process clears its flag some time after the start. Without this wait the next
    // tick could still read "1" and start row 2 instead of row 3.
    ASSERT_TRUE(flagBecomes("RankDone", "0"));
    EXPECT_EQ(tick().startedRow, 3) << "the ranking module is busy; the link module is free";
    ASSERT_TRUE(flagBecomes("LinkDone", "0"));
    EXPECT_EQ(tick().startedRow, -1) << "both modules busy";

    ASSERT_TRUE(flagBecomes("RankDone", "1"));
    EXPECT_EQ(tick().startedRow, 2);
    // Waiting for "0" first matters: the "1" left from the previous run would otherwise satisfy
    // the next wait before the module has begun.
    ASSERT_TRUE(flagBecomes("RankDone", "0"));
    ASSERT_TRUE(flagBecomes("RankDone", "1"));
    ASSERT_TRUE(flagBecomes("LinkDone", "1"));
    EXPECT_EQ(tick().startedRow, -1) << "everything due today has run";

    // The journal keeps the order of the starts, so links.pdq stands between the two ranking
    // projects although its rule is the third row. The Tuesday rule leaves no line.
    EXPECT_EQ(journalLines(" started "),
              (LineList{"RankDone started C:\\Sites\\first.vsq -email -no",
                        "LinkDone started C:\\Sites\\links.pdq -email -no",
                        "RankDone started C:\\Sites\\second.vsq -email -no"}));
    for (const char* report : {"first.vsq.html", "second.vsq.html", "links.pdq.html"}) {
        EXPECT_TRUE(fs::exists(fs::path(files.reports()) / report)) << report;
    }
    EXPECT_TRUE(registry->readString(Hive::CurrentUser, kSuiteKey, "LastFinished").has_value());
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(LoadLines(files.checks()), (LineList{"1", "1", "1", "1"}));
}

// Run now on a rule that is not due today: the stand-in module gets the
// rule's flags once its done flag says it is free, and the rule keeps its
// last start.
TEST_F(TickEndToEnd, ARunByHandStartsTheModuleWithTheRulesFlagsOnceItIsFree) {
    addRule("links.pdq", RuleKind::Weekly, "Tuesday");
    registry->writeString(Hive::CurrentUser, kSuiteKey, "LinkDone", "0");
    // The clock stands on a Monday and the rule is for Tuesday, so the request alone can start it.
    rules.setRunRequested(1, true);
    TickSettings settings;
    settings.saveReportsToDirectory = true;
    settings.serverCheck = true;

    EXPECT_EQ(tick(settings).startedRow, -1) << "its module is busy";
    // A tick that finds the module busy leaves the request in place for a later one.
    EXPECT_TRUE(rules.runRequested(1));
    registry->writeString(Hive::CurrentUser, kSuiteKey, "LinkDone", "1");
    EXPECT_EQ(tick(settings).startedRow, 1);
    ASSERT_TRUE(flagBecomes("LinkDone", "0"));
    ASSERT_TRUE(flagBecomes("LinkDone", "1"));
    EXPECT_EQ(tick(settings).startedRow, -1) << "once";

    EXPECT_EQ(journalLines(" started "),
              (LineList{"LinkDone started C:\\Sites\\links.pdq -email -serversend"}));
    EXPECT_TRUE(fs::exists(fs::path(files.reports()) / "links.pdq.html"));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("C:\\Sites\\links.pdq started"), std::string::npos);
    EXPECT_NE(log.lines()[1].find("C:\\Sites\\links.pdq: started by hand"), std::string::npos);
    // The run by hand is not recorded as the rule's last start, so its Tuesday run is still to
    // come.
    EXPECT_EQ(rules.text(col::kLastStart, 1), "0");
    EXPECT_FALSE(rules.lastStartDate(1).has_value());
}

}  // namespace
}  // namespace quorvane::timekeep
