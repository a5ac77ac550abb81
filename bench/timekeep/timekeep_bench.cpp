// A table of 1,000 rules: the status refresh (every second) and the minute
// tick must each stay well under 5 ms, since both run on the window's thread.
#include "platform/process.h"
#include "platform/registry.h"
#include "timekeep/core/minute_tick.h"
#include "timekeep/core/module_table.h"
#include "timekeep/core/rule_kind.h"
#include "timekeep/core/rule_status.h"
#include "timekeep/core/rules_files.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace quorvane;
using namespace quorvane::timekeep;

constexpr int kRules = 1000;

class NoStarter : public platform::ProgramStarter {
public:
    platform::StartResult start(const platform::ProgramStart&) override { return {true}; }
};

// A scheduler folder in the temporary folder with 1,000 rules of every kind,
// all due today and all waiting for a busy module: the scan then reads every
// rule and starts none, which is its longest path.
struct Setup {
    Setup() {
        dir = fs::temp_directory_path() / ("timekeep-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir / "timekeep");
        for (const char* name : {"type.txt", "week.txt", "month.txt"}) {
            fs::copy_file(fs::path(QUORVANE_TIMEKEEP_DATA_DIR) / name, dir / "timekeep" / name,
                          fs::copy_options::overwrite_existing);
        }
        files.dir = (dir / "timekeep").string();
        registry = platform::OpenRegistryStore(dir / "registry");
        registry->createKey(platform::Hive::CurrentUser, kSuiteKey);
        for (const auto& module : ModuleTable()) {
            registry->writeString(platform::Hive::CurrentUser, kSuiteKey,
                                  std::string(module.doneFlag), "0");
        }
        now.date = {2026, 12, 14};  // a Monday, divisible by 7 and by 2
        now.hour = 12;

        const KindNames kinds = KindNames::Load(files.types());
        const RuleKind cycle[] = {RuleKind::Daily, RuleKind::Weekly, RuleKind::DayMultiple,
                                  RuleKind::Monthly, RuleKind::Yearly};
        rules.setRowCount(kRules + 3);
        for (int row = 1; row <= kRules; ++row) {
            const std::string project =
                "project " + std::to_string(row) + std::string(ModuleTable()[row % 4].extension);
            rules.setText(col::kProject, row, project);
            rules.setCheckBox(col::kProject, row, CheckBox::Checked);
            rules.setText(col::kType, row, kinds.nameOf(cycle[row % 5]));
            rules.setText(col::kDay, row, "14");
            rules.setText(col::kDayOfWeek, row, "Monday");
            rules.setText(col::kDays, row, "7");
            rules.setText(col::kMonth, row, "December");
            rules.setText(col::kHour, row, "9");
            rules.setText(col::kMinute, row, "30");
            rules.setText(col::kPath, row, "C:\\Sites\\Clients\\" + project);
            rules.setText(col::kLastStart, row, "13");
            ColourKindCells(rules, row, cycle[row % 5]);
        }
    }
    ~Setup() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    fs::path dir;
    SchedulerFiles files;
    RulesTable rules;
    SchedulerLog log;
    std::unique_ptr<platform::Registry> registry;
    LocalDateTime now;
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

class FixedClock : public Clock {
public:
    explicit FixedClock(LocalDateTime moment) : moment_(moment) {}
    LocalDateTime now() const override { return moment_; }

private:
    LocalDateTime moment_;
};

// What StatusTimerTimer does each second: read type.txt, recolour, build the hint.
void StatusRefresh(benchmark::State& state) {
    Setup& setup = Shared();
    for (auto _ : state) {
        UpdateRuleStatus(setup.rules, KindNames::Load(setup.files.types()), setup.now, false);
        benchmark::DoNotOptimize(TrayHint(setup.rules));
    }
}
BENCHMARK(StatusRefresh)->Unit(benchmark::kMillisecond);

// A whole minute tick that starts nothing: registry, scan, and the saves,
// which find the files unchanged.
void MinuteTick(benchmark::State& state) {
    Setup& setup = Shared();
    FixedClock clock(setup.now);
    NoStarter starter;
    for (auto _ : state) {
        TickEnvironment env{setup.rules,     setup.log, setup.files,
                            setup.files.dir, clock,     *setup.registry,
                            starter,         {},        ""};
        const TickResult result = RunMinuteTick(env, {});
        if (!result.errors.empty() || result.startedRow != -1) {
            state.SkipWithError("the tick did not run as set up");
        }
    }
}
BENCHMARK(MinuteTick)->Unit(benchmark::kMillisecond);

// The saves of a tick that changed something (a start: a log line and a
// last-start cell), which write and flush rules.sg, laststart.txt and stat.txt.
void TickSavesAfterAStart(benchmark::State& state) {
    Setup& setup = Shared();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        setup.rules.setText(col::kLastStart, 1, flip ? "14" : "13");
        setup.rules.setLastStartDate(1, flip ? std::optional<LocalDate>(setup.now.date)
                                             : std::nullopt);
        setup.log.add(setup.now, "C:\\Sites\\x.vsq", " started");
        SaveLogAndLastDir(setup.log, "", setup.files);
        SaveRules(setup.rules, setup.files);
    }
}
BENCHMARK(TickSavesAfterAStart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
