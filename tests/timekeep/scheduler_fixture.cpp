/*
 * Backs the scheduler tests with an in-memory registry and a temporary folder, so a tick runs on
 * values the test controls. The constructor lays out the data files, registry flags and clock;
 * addRule then fills the rules table, and tick hands these same members to RunMinuteTick. Rules,
 * log, registry and recorded starts therefore carry over from one tick to the next within a test.
 */
#include "scheduler_fixture.h"

#include "shared/line_list.h"
#include "timekeep/core/module_table.h"

#include <algorithm>
#include <filesystem>

namespace quorvane::timekeep::test {

using platform::Hive;

// Key and value names are folded to lower case on the way in and on lookup, as Windows registry
// names ignore case. The hive is ignored throughout, so one key under two hives is one entry.
std::string FakeRegistry::Fold(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

bool FakeRegistry::keyExists(Hive, const std::string& key) {
    return keys_.count(Fold(key)) > 0;
}

void FakeRegistry::createKey(Hive, const std::string& key) {
    keys_.insert(Fold(key));
}

std::optional<std::string> FakeRegistry::readString(Hive, const std::string& key,
                                                    const std::string& name) {
    // Logged before the type check, so a read that throws is recorded too.
    reads.push_back(name);
    const std::string id = Fold(key) + "\\" + Fold(name);
    // The mark wins over a stored string, and neither writeString nor deleteValue clears it.
    if (nonString_.count(id) > 0) {
        throw platform::RegistryError("not a string value");
    }
    const auto found = values_.find(id);
    return found == values_.end() ? std::nullopt : std::optional<std::string>(found->second);
}

void FakeRegistry::writeString(Hive, const std::string& key, const std::string& name,
                               const std::string& value) {
    if (keys_.count(Fold(key)) == 0) {
        throw platform::RegistryError("no such key");
    }
    values_[Fold(key) + "\\" + Fold(name)] = value;
}

bool FakeRegistry::deleteValue(Hive, const std::string& key, const std::string& name) {
    return values_.erase(Fold(key) + "\\" + Fold(name)) > 0;
}

void FakeRegistry::set(const std::string& name, const std::string& value) {
    // The key has to exist first, or writeString throws.
    createKey(Hive::CurrentUser, kSuiteKey);
    writeString(Hive::CurrentUser, kSuiteKey, name, value);
}

void FakeRegistry::setNonString(const std::string& name) {
    nonString_.insert(Fold(kSuiteKey) + "\\" + Fold(name));
}

LocalDateTime At(int year, int month, int day, int hour, int minute) {
    LocalDateTime moment;
    moment.date = {year, month, day};
    moment.hour = hour;
    moment.minute = minute;
    return moment;
}

SchedulerFixture::SchedulerFixture() {
    const auto dir = temp.path() / "suite" / "timekeep";
    std::filesystem::create_directories(dir);
    for (const char* name : {"type.txt", "week.txt", "month.txt"}) {
        std::filesystem::copy_file(std::filesystem::path(QUORVANE_TIMEKEEP_DATA_DIR) / name,
                                   dir / name);
    }
    files.dir = dir.string();
    for (const auto& module : ModuleTable()) {
        registry.set(std::string(module.doneFlag), "1");
    }
    clock.moment = At(2026, 12, 14);
}

std::string SchedulerFixture::typeName(RuleKind kind) const {
    return KindNames::Load(files.types()).nameOf(kind);
}

int SchedulerFixture::addRule(const RuleCells& cells) {
    const int row = rules.firstEmptyProjectRow();
    // Keeps at least one spare row below the new rule: row 3 of a 4-row table gives 4 >= 4, so the
    // table grows to 6.
    if (row + 1 >= rules.rowCount()) {
        rules.setRowCount(row + 3);
    }
    rules.setText(col::kProject, row, cells.project);
    rules.setCheckBox(col::kProject, row, cells.enabled ? CheckBox::Checked : CheckBox::Unchecked);
    rules.setText(col::kType, row, typeName(cells.kind));
    rules.setText(col::kDay, row, cells.day);
    rules.setText(col::kDayOfWeek, row, cells.dayOfWeek);
    rules.setText(col::kDays, row, cells.days);
    rules.setText(col::kMonth, row, cells.month);
    rules.setText(col::kHour, row, cells.hour);
    rules.setText(col::kMinute, row, cells.minute);
    // An empty path is derived from the project, so "one.vsq" becomes C:\Sites\one.vsq.
    rules.setText(col::kPath, row, cells.path.empty() ? "C:\\Sites\\" + cells.project : cells.path);
    rules.setText(col::kLastStart, row, cells.lastStart);
    rules.setLastStartDate(row, cells.lastStartDate);
    return row;
}

TickResult SchedulerFixture::tick(const TickSettings& settings) {
    // Built afresh for each tick, so changes to the clock or watchModules between ticks take
    // effect.
    TickEnvironment env{
        rules,         log,
        files,         FromOsPath(files.dir),
        clock,         registry,
        starter,       [this](const LocalDateTime& moment) {
                            deliveries.push_back(moment); },
        "C:\\Projects"};
    env.watch = watchModules ? &watch : nullptr;
    return RunMinuteTick(env, settings);
}

std::string SchedulerFixture::suiteDir() const {
    return SuiteDirOf(FromOsPath(files.dir));
}

}  // namespace quorvane::timekeep::test
