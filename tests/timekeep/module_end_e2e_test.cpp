// A real stand-in module that ends without finishing, started by real minute
// ticks: the scheduler learns of it from the process the system gave back.
// On Windows the modules use the machine's registry, so there the test runs
// only under wine, in its throwaway prefix.
#include "platform/process.h"
#include "platform/registry.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "support/test_support.h"
#include "timekeep/core/minute_tick.h"
#include "timekeep/core/module_table.h"
#include "timekeep/core/module_watch.h"
#include "timekeep/core/rule_kind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace quorvane::timekeep {
namespace {

namespace fs = std::filesystem;
using platform::Hive;
using quorvane::test::EnvGuard;
using quorvane::test::TempDir;

// A crash on Windows ends a program with 0xC0000005; a POSIX exit code keeps
// only its low byte.
#ifdef _WIN32
constexpr std::uint32_t kCrashCode = 3221225477u;
#else
constexpr std::uint32_t kCrashCode = 3221225477u & 0xFF;
#endif

class FixedClock : public Clock {
public:
    LocalDateTime now() const override { return moment; }
    LocalDateTime moment;
};

class ModuleEndEndToEnd : public ::testing::Test {
protected:
    ModuleEndEndToEnd()
        : registryDir_("QUORVANE_REGISTRY_DIR", FromOsPath(temp / "registry")),
          seconds_("QUORVANE_FAKE_MODULE_SECONDS", "0.2"),
          journal_("QUORVANE_FAKE_MODULE_JOURNAL", FromOsPath(temp / "journal.txt")),
          unfinished_("QUORVANE_FAKE_MODULE_UNFINISHED_EXIT", std::to_string(3221225477u)) {}

    void SetUp() override {
#ifdef _WIN32
        if (!quorvane::test::UnderWine()) {
            GTEST_SKIP() << "the stand-in modules would write this machine's registry";
        }
#endif
        const fs::path program = temp / "suite" / "timekeep";
        fs::create_directories(program);
        for (const char* name : {"type.txt", "week.txt", "month.txt"}) {
            fs::copy_file(ToOsPath(QUORVANE_TIMEKEEP_DATA_DIR) / name, program / name);
        }
        const ModuleEntry& ranking = ModuleTable()[0];
        const fs::path moduleDir = temp / "suite" / std::string(ranking.name);
        fs::create_directories(moduleDir);
        fs::copy_file(ToOsPath(QUORVANE_FAKE_MODULE), moduleDir / ranking.executable());
        files.dir = FromOsPath(program);
        registry = platform::OpenSystemRegistry();
        registry->createKey(Hive::CurrentUser, kSuiteKey);
        registry->writeString(Hive::CurrentUser, kSuiteKey, "RankDone", "1");
        starter = platform::SystemProgramStarter();
        clock.moment.date = {2026, 12, 14};
        clock.moment.hour = 10;

        const KindNames kinds = KindNames::Load(files.types());
        for (const char* project : {"first.vsq", "second.vsq"}) {
            const int row = rules.firstEmptyProjectRow();
            rules.setRowCount(row + 3);
            rules.setText(col::kProject, row, project);
            rules.setCheckBox(col::kProject, row, CheckBox::Checked);
            rules.setText(col::kType, row, kinds.nameOf(RuleKind::Daily));
            rules.setText(col::kHour, row, "9");
            rules.setText(col::kMinute, row, "0");
            rules.setText(col::kPath, row, std::string("C:\\Sites\\") + project);
            rules.setText(col::kLastStart, row, "0");
        }
    }

    void TearDown() override {
        if (registry) {
            registry->deleteValue(Hive::CurrentUser, kSuiteKey, "RankDone");
        }
    }

    TickResult tick(bool restartEnded) {
        if (++clock.moment.minute == 60) {
            clock.moment.minute = 0;
            ++clock.moment.hour;
        }
        TickEnvironment env{rules,    log, files, FromOsPath(files.dir), clock, *registry,
                            *starter, {},  ""};
        env.watch = &watch;
        TickSettings settings;
        settings.restartEndedModules = restartEnded;
        return RunMinuteTick(env, settings);
    }

    std::size_t journalLines(const std::string& text) const {
        LineList lines;
        try {
            lines = LoadLines(FromOsPath(temp / "journal.txt"));
        } catch (const FileError&) {
        }
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](auto& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    std::size_t endedLines() const {
        return static_cast<std::size_t>(
            std::count_if(log.lines().begin(), log.lines().end(), [](const std::string& line) {
                return line.find("ended without finishing") != std::string::npos;
            }));
    }

    // Waits until the module has cleared its done flag: a module takes its
    // moment to start (under wine most of a second), and the scheduler's
    // ticks come a minute apart, not a moment.
    void waitUntilStarted(std::size_t runs) const {
        for (int i = 0; i < 600 && journalLines("RankDone started") < runs; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_EQ(journalLines("RankDone started"), runs);
    }

    // Ticks, a moment apart, until the scheduler tells the module's end.
    // Returns the row the telling tick started, or -2 when it never told.
    int tickUntilTold(bool restartEnded) {
        for (int i = 0; i < 600; ++i) {
            const TickResult result = tick(restartEnded);
            if (endedLines() > 0) {
                return result.startedRow;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -2;
    }

    TempDir temp;
    EnvGuard registryDir_;
    EnvGuard seconds_;
    EnvGuard journal_;
    EnvGuard unfinished_;
    SchedulerFiles files;
    RulesTable rules;
    SchedulerLog log;
    FixedClock clock;
    ModuleWatch watch;
    std::unique_ptr<platform::Registry> registry;
    std::unique_ptr<platform::ProgramStarter> starter;
};

TEST_F(ModuleEndEndToEnd, OffTheEndIsToldOnceWithItsExitCodeAndTheModuleStaysBusy) {
    ASSERT_EQ(tick(false).startedRow, 1);
    waitUntilStarted(1);
    ASSERT_EQ(tickUntilTold(false), -1);
    ASSERT_EQ(log.lines().size(), 2u) << testing::PrintToString(log.lines());
    EXPECT_NE(log.lines()[0].find(" C:\\Sites\\first.vsq: vostrel ended without finishing "
                                  "(exit code " +
                                  std::to_string(kCrashCode) + ")"),
              std::string::npos)
        << log.lines()[0];
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tick(false).startedRow, -1) << "the flag still reads busy";
    }
    EXPECT_EQ(endedLines(), 1u);
    EXPECT_EQ(journalLines("RankDone started"), 1u);
}

TEST_F(ModuleEndEndToEnd, OnTheModuleIsStartedAgainAtTheNextDueTick) {
    ASSERT_EQ(tick(true).startedRow, 1);
    waitUntilStarted(1);
    EXPECT_EQ(tickUntilTold(true), 2) << testing::PrintToString(log.lines());
    EXPECT_EQ(endedLines(), 1u);
    // The second run ends the same way; the next tick asks and reaps it.
    for (int i = 0; i < 600 && journalLines("ended unfinished") < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(journalLines("ended unfinished"), 2u);
    tick(true);
}

// Started by hand, the scheduler has no process of its own to follow: while
// the module runs from its program file it stays busy; once it has ended
// without finishing, its flag left busy, the processes tell it.
TEST_F(ModuleEndEndToEnd, AModuleStartedByHandIsBusyWhileItRunsAndToldOnceItHasEnded) {
    const EnvGuard longer("QUORVANE_FAKE_MODULE_SECONDS", "3");
    const fs::path moduleDir = temp / "suite" / "vostrel";
    ASSERT_TRUE(starter->start({FromOsPath(moduleDir / ModuleTable()[0].executable()),
                                {"-C:\\Sites\\by hand.vsq", "-no", "-no"},
                                FromOsPath(moduleDir)}));
    waitUntilStarted(1);
    EXPECT_EQ(tick(true).startedRow, -1) << "it runs";
    EXPECT_EQ(endedLines(), 0u);
    for (int i = 0; i < 600 && journalLines("ended unfinished") == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(journalLines("ended unfinished"), 1u);
    // The process may take a moment to go once it has said so.
    int started = -1;
    for (int i = 0; i < 100 && started < 0; ++i) {
        started = tick(true).startedRow;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(started, 1);
    EXPECT_EQ(endedLines(), 1u);
}

}  // namespace
}  // namespace quorvane::timekeep
