#pragma once

#include "platform/process.h"
#include "platform/registry.h"
#include "shared/codepage1251.h"
#include "support/test_support.h"
#include "timekeep/core/minute_tick.h"
#include "timekeep/core/module_watch.h"
#include "timekeep/core/rule_kind.h"
#include "timekeep/core/rules_table.h"
#include "timekeep/core/scheduler_files.h"
#include "timekeep/core/scheduler_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorvane::timekeep::test {

// Values kept in memory; names compare without regard to ASCII case, as the
// real registry's do.
class FakeRegistry : public platform::Registry {
public:
    bool keyExists(platform::Hive hive, const std::string& key) override;
    void createKey(platform::Hive hive, const std::string& key) override;
    std::optional<std::string> readString(platform::Hive hive, const std::string& key,
                                          const std::string& name) override;
    void writeString(platform::Hive hive, const std::string& key, const std::string& name,
                     const std::string& value) override;
    bool deleteValue(platform::Hive hive, const std::string& key, const std::string& name) override;

    // Shortcuts for the suite key of the current user.
    void set(const std::string& name, const std::string& value);
    // The value reads as a binary one, as only a foreign writer leaves it.
    void setNonString(const std::string& name);
    std::vector<std::string> reads;  // value names in the order they were read

private:
    static std::string Fold(std::string text);
    std::set<std::string> keys_;
    std::map<std::string, std::string> values_;
    std::set<std::string> nonString_;
};

// A started program that ends when the test says so; an exit code above 128
// stands for the signal it less 128, as a POSIX child's does.
class FakeProcess : public platform::StartedProcess {
public:
    explicit FakeProcess(std::shared_ptr<std::optional<std::uint32_t>> end, bool bySignal)
        : end_(std::move(end)), bySignal_(bySignal) {}
    std::optional<std::uint32_t> exitCode() override { return *end_; }
    int endingSignal() override {
        return bySignal_ && *end_ && **end_ > 128 && **end_ < 256 ? static_cast<int>(**end_ - 128)
                                                                  : 0;
    }

private:
    std::shared_ptr<std::optional<std::uint32_t>> end_;
    bool bySignal_;
};

class RecordingStarter : public platform::ProgramStarter {
public:
    platform::StartResult start(const platform::ProgramStart& request) override {
        starts.push_back(request);
        ends.push_back(std::make_shared<std::optional<std::uint32_t>>());
        return {true, std::make_unique<FakeProcess>(ends.back(), bySignal)};
    }
    bool bySignal = false;  // high exit codes are signals, as on POSIX
    std::vector<platform::ProgramStart> starts;
    // The exit code of each start's process, set by the test when it ends.
    std::vector<std::shared_ptr<std::optional<std::uint32_t>>> ends;
};

class FixedClock : public Clock {
public:
    LocalDateTime now() const override { return moment; }
    LocalDateTime moment;
};

LocalDateTime At(int year, int month, int day, int hour = 12, int minute = 0);

struct RuleCells {
    std::string project = "a.vsq";
    RuleKind kind = RuleKind::Daily;
    std::string day = "1";
    std::string dayOfWeek = "Monday";
    std::string days = "1";
    std::string month = "January";
    std::string hour = "0";
    std::string minute = "1";
    std::string path;  // "C:\Sites\" + project when empty
    std::string lastStart = "0";
    std::optional<LocalDate> lastStartDate;
    bool enabled = true;
};

// A scheduler folder "timekeep" inside a suite folder, with the shipped
// type.txt, week.txt and month.txt, an empty rules table, a fake registry
// with every module free, and a recording program starter.
class SchedulerFixture : public ::testing::Test {
protected:
    SchedulerFixture();

    std::string typeName(RuleKind kind) const;
    // Appends a rule after the last one and returns its row.
    int addRule(const RuleCells& cells);
    TickResult tick(const TickSettings& settings = {});
    std::string suiteDir() const;

    quorvane::test::TempDir temp;
    SchedulerFiles files;
    RulesTable rules;
    SchedulerLog log;
    FakeRegistry registry;
    RecordingStarter starter;
    // The program files that processes run from, as the system would tell;
    // by default every module runs (as one started by hand would), so a busy
    // flag means busy.
    std::optional<std::set<std::string>> runningPrograms;
    bool watchModules = true;  // the ticks look after the modules
    ModuleWatch watch{[this](const std::string& program) -> std::optional<bool> {
        return !runningPrograms || runningPrograms->count(program) > 0;
    }};
    FixedClock clock;
    std::vector<LocalDateTime> deliveries;
};

}  // namespace quorvane::timekeep::test
