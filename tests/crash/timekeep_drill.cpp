// The scheduler, ticking every few milliseconds on a test clock that moves a
// day per tick (timekeep_drill_program: the scheduler's own libraries with
// that clock), is killed at random moments and started again. Each tick
// starts the first rule, flips the second rule's box and the last project
// folder, so every tick replaces all five of its files.
#include "crash/drill.h"
#include "platform/registry.h"
#include "shared/line_list.h"
#include "support/servers.h"
#include "support/test_support.h"
#include "timekeep/core/grid_file.h"
#include "timekeep/core/module_table.h"
#include "timekeep/core/rule_kind.h"
#include "timekeep/core/rules_files.h"
#include "timekeep/core/scheduler_files.h"
#include "timekeep/core/scheduler_settings.h"

#include <array>
#include <functional>
#include <iostream>
#include <map>
#include <thread>

namespace quorvane::drill {
namespace {

using namespace quorvane::timekeep;

constexpr int kTickMs = 15;
constexpr int kRules = 3;
// Columns the program never changes by itself.
constexpr std::array kFixedColumns{col::kProject, col::kType,   col::kDayOfWeek,
                                   col::kHour,    col::kMinute, col::kPath};

struct Suite {
    test::TempDir temp;
    fs::path program = temp / "suite" / "timekeep";
    SchedulerFiles files{program.string()};
    RulesTable rules;

    Suite() {
        fs::create_directories(program);
        for (const char* name : {"type.txt", "week.txt", "month.txt"}) {
            fs::copy_file(fs::path(QUORVANE_TIMEKEEP_DATA_DIR) / name, program / name);
        }
        fs::copy_file(QUORVANE_TIMEKEEP_PROGRAM, program / "timekeep");
        // The modules are programs that end at once.
        for (const auto& module : ModuleTable()) {
            const fs::path dir = temp / "suite" / std::string(module.name);
            fs::create_directories(dir);
            fs::create_symlink("/bin/true", dir / module.executable());
        }
        auto registry = platform::OpenRegistryStore(temp / "registry");
        registry->createKey(platform::Hive::CurrentUser, kSuiteKey);
        for (const auto& module : ModuleTable()) {
            registry->writeString(platform::Hive::CurrentUser, kSuiteKey,
                                  std::string(module.doneFlag), "1");
        }
        writeRules();
        SchedulerSettings settings;
        settings.lastProjectDir = "drill-a";
        SaveSettings(settings, files.settings());
    }

    void writeRules() {
        const KindNames kinds = KindNames::Load(files.types());
        rules.setRowCount(kRules + 3);
        const char* projects[kRules] = {"first.vsq", "second.pdq", "third.hbq"};
        for (int row = 1; row <= kRules; ++row) {
            rules.setText(col::kProject, row, projects[row - 1]);
            rules.setText(col::kType, row,
                          kinds.nameOf(row == 3 ? RuleKind::Weekly : RuleKind::Daily));
            rules.setText(col::kDayOfWeek, row, row == 3 ? "Monday" : "");
            rules.setText(col::kHour, row, "0");
            rules.setText(col::kMinute, row, std::to_string(row));
            rules.setText(col::kPath, row, "C:\\Sites\\" + std::string(projects[row - 1]));
            rules.setText(col::kLastStart, row, "0");
            rules.setCheckBox(col::kProject, row,
                              row == 1 ? CheckBox::Checked : CheckBox::Unchecked);
        }
        SaveRules(rules, files);
        SaveLines(files.log(), {});
        SaveLines(files.recipients(), {"$common e-mail!"});
    }
};

LineList Lines(const std::string& path) {
    try {
        return LoadLines(path);
    } catch (const std::exception& error) {
        throw DrillFailure(error.what());
    }
}

// What one look at the folder found; logLines must never shrink.
struct Look {
    std::size_t logLines = 0;
    int outOfStep = 0;  // rules whose last-start day the grid and laststart.txt disagree on
    // How the second rule, whose box each tick flips, loads.
    bool flippedOn = false;
};

Look CheckFiles(const Suite& suite) {
    Look look;
    const SchedulerFiles& files = suite.files;
    RulesTable saved;
    try {
        saved = ReadGridFile(files.rules());
    } catch (const std::exception& error) {
        throw DrillFailure(std::string("rules.sg: ") + error.what());
    }
    Require(saved.firstEmptyProjectRow() == kRules + 1, "rules.sg does not hold the three rules");
    for (int row = 1; row <= kRules; ++row) {
        for (int column : kFixedColumns) {
            Require(saved.text(column, row) == suite.rules.text(column, row),
                    "rules.sg changed rule " + std::to_string(row) + " column " +
                        std::to_string(column) + ": \"" + saved.text(column, row) + "\"");
        }
    }

    const LineList checks = Lines(files.checks());
    Require(checks.size() == kRules, "check.txt has " + std::to_string(checks.size()) + " lines");
    Require(checks[0] == "1" && checks[2] == "0" && (checks[1] == "0" || checks[1] == "1"),
            "check.txt holds a state no click gave");

    const LineList dates = Lines(files.lastStarts());
    Require(dates.size() == kRules, "laststart.txt has " + std::to_string(dates.size()) + " lines");
    for (int row = 1; row <= kRules; ++row) {
        const std::string& text = dates[static_cast<std::size_t>(row - 1)];
        LocalDate date;
        Require(text.empty() || ParseIsoDate(text, date), "laststart.txt line \"" + text + "\"");
        if (!text.empty() && std::to_string(date.day) != saved.text(col::kLastStart, row)) {
            ++look.outOfStep;
        }
    }
    // What the scheduler reads back must agree with itself, whatever save
    // the kill cut short.
    RulesTable loaded;
    LoadRules(loaded, files);
    // The first rule is never switched off and the third never on; only the
    // flipped second may load off for want of proof.
    Require(loaded.ruleEnabled(1), "the first rule loads switched off");
    Require(!loaded.ruleEnabled(3), "the third rule loads switched on");
    look.flippedOn = loaded.ruleEnabled(2);
    Require(!look.flippedOn || checks[1] == "1",
            "the second rule loads switched on while check.txt has it off");
    for (int row = 1; row <= kRules; ++row) {
        const auto date = loaded.lastStartDate(row);
        Require(!date || std::to_string(date->day) == loaded.text(col::kLastStart, row),
                "rule " + std::to_string(row) + " loads with a last start out of step");
    }

    const LineList settings = Lines(files.settings());
    Require(settings.size() == 16,
            "settings.set has " + std::to_string(settings.size()) + " lines");
    Require(settings[9] == "drill-a" || settings[9] == "drill-b",
            "settings.set line 9 is \"" + settings[9] + "\"");

    const LineList log = Lines(files.log());
    for (const std::string& line : log) {
        Require(!line.empty(), "stat.txt holds an empty line");
    }
    look.logLines = log.size();
    Require(!fs::exists(suite.program / "rules.sg.bad"), "the scheduler found rules.sg damaged");
    return look;
}

// Each tick adds a line at the top of stat.txt, so its size changes.
bool WaitForTick(const Suite& suite, std::chrono::seconds limit) {
    const fs::path log = suite.files.log();
    std::error_code error;
    const auto before = fs::file_size(log, error);
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (fs::file_size(log, error) != before && !error) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A second scheduler started over the folder while the first runs says so
// and ends by itself; the first goes on ticking.
void SecondCopyEndsAtOnce(const Suite& suite, const std::map<std::string, std::string>& env,
                          const fs::path& log) {
    const std::vector<std::string> command{(suite.program / "timekeep").string()};
    Child first(command, env, log);
    Require(WaitForTick(suite, std::chrono::seconds(20)),
            "the scheduler does not tick; its output:\n" + OutputTail(log));
    const fs::path secondLog = suite.temp / "second.txt";
    Child second(command, env, secondLog);
    Require(second.waitForEnd(std::chrono::seconds(20)) == Child::Ending::Succeeded,
            "a second scheduler over the same folder did not end by itself; its output:\n" +
                OutputTail(secondLog));
    Require(ReadFile(secondLog).find("box: The scheduler already runs for this folder") !=
                std::string::npos,
            "the second scheduler did not say why it ended; its output:\n" +
                OutputTail(secondLog));
    Require(WaitForTick(suite, std::chrono::seconds(20)),
            "the first scheduler stopped ticking beside the second; its output:\n" +
                OutputTail(log));
    Require(first.killAndReap() == Child::Ending::Killed,
            "the first scheduler ended by itself; its output:\n" + OutputTail(log));
}

// Each entry of the folder by name, with its size and time of change.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Listing(const fs::path& dir) {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> entries;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::error_code error;
        const std::uintmax_t size = entry.is_regular_file(error) ? entry.file_size(error) : 0;
        entries[entry.path().filename().string()] = {size, entry.last_write_time(error)};
    }
    return entries;
}

// Something in the lock file's place that no hold can be made on (a folder,
// a dangling link: these refuse root too) ends the scheduler at once, with a
// box naming it, before it reads or saves anything; a rule due meanwhile
// is left to the copy that runs once it is cleared.
void BlockedLockEndsAtOnce(const Suite& suite, const std::map<std::string, std::string>& env) {
    const fs::path lock = suite.files.runHold();
    const std::vector<std::string> command{(suite.program / "timekeep").string()};
    const struct {
        const char* name;
        std::function<void()> make;
    } blocks[] = {
        {"a folder", [&] { fs::create_directory(lock); }},
        {"a dangling link", [&] { fs::create_symlink(suite.program / "gone", lock); }},
    };
    for (const auto& block : blocks) {
        block.make();
        const auto before = Listing(suite.program);
        const fs::path output = suite.temp / "blocked.txt";
        Child copy(command, env, output);
        Require(copy.waitForEnd(std::chrono::seconds(20)) == Child::Ending::Failed,
                std::string("the scheduler ran past ") + block.name +
                    " in its lock file's place; its output:\n" + OutputTail(output));
        const std::string said = ReadFile(output);
        Require(said.find("box: The scheduler cannot take its lock file") != std::string::npos &&
                    said.find(lock.string()) != std::string::npos,
                std::string("the box for ") + block.name +
                    " does not name the lock file; the output:\n" + OutputTail(output));
        Require(Listing(suite.program) == before,
                std::string("the scheduler changed its folder past ") + block.name);
        fs::remove(lock);
    }
}

}  // namespace

void TimekeepDrill(const DrillOptions& options) {
    Suite suite;
    std::mt19937 random(options.seed);
    const std::map<std::string, std::string> env{
        {"QT_QPA_PLATFORM", "offscreen"},
        {"QUORVANE_LANG", "en"},
        {"QUORVANE_TEST_HOOK_TICK_MS", std::to_string(kTickMs)},
        {"QUORVANE_REGISTRY_DIR", (suite.temp / "registry").string()},
        {"QUORVANE_ORDER_SERVICE", "127.0.0.1:" + std::to_string(test::FreeLoopbackPort())},
        {"HOME", suite.temp.str()},
        {"XDG_CONFIG_HOME", (suite.temp / "config").string()},
        {"XDG_RUNTIME_DIR", suite.temp.str()},
    };
    std::vector<TemporaryKind> saved;
    for (const char* name : {"rules.sg", "check.txt", "laststart.txt", "rulestate.txt", "stat.txt",
                             "settings.set", "securemail.set", "options.set", "emproject.txt"}) {
        saved.push_back(SavedFileKind(name));
    }
    StrayWatch strays(suite.program,
                      {"timekeep", "rules.sg", "check.txt", "laststart.txt", "rulestate.txt",
                       "stat.txt", "settings.set", "securemail.set", "options.set", "emproject.txt",
                       "type.txt", "week.txt", "month.txt", "reports", "timekeep.lock"},
                      saved);
    const fs::path log = suite.temp / "output.txt";
    BlockedLockEndsAtOnce(suite, env);
    SecondCopyEndsAtOnce(suite, env, log);
    // Its first copy was killed too, maybe in a save: what that left is aged
    // like any kill's, so the next save must clear it.
    strays.look();
    std::size_t logLines = CheckFiles(suite).logLines;
    int outOfStep = 0;
    int flippedOn = 0;
    int flippedOff = 0;
    for (int kill = 0; kill < options.kills; ++kill) {
        {
            Child scheduler({(suite.program / "timekeep").string()}, env, log);
            // Most kills fall among the ticks' saves, once the first tick
            // shows the scheduler is up; some fall in its start-up.
            if (random() % 4 == 0) {
                std::this_thread::sleep_for(RandomDelay(random, 0, 200));
            } else {
                Require(WaitForTick(suite, std::chrono::seconds(20)),
                        "the scheduler does not tick; its output:\n" + OutputTail(log));
                std::this_thread::sleep_for(RandomDelay(random, 0, 3 * kTickMs));
            }
            Require(scheduler.killAndReap() == Child::Ending::Killed,
                    "the scheduler ended by itself; its output:\n" + OutputTail(log));
        }
        const Look look = CheckFiles(suite);
        Require(look.logLines >= logLines, "stat.txt lost lines: " + std::to_string(logLines) +
                                               " before the kill, " +
                                               std::to_string(look.logLines) + " after");
        logLines = look.logLines;
        outOfStep += look.outOfStep > 0 ? 1 : 0;
        ++(look.flippedOn ? flippedOn : flippedOff);
        strays.look();
    }
    // Each tick flips the box, and most kills fall among the ticks, so both
    // states must have reached the files; one alone means the clicks never did.
    constexpr int kKillsToSeeBoth = 20;
    Require(options.kills < kKillsToSeeBoth || (flippedOn > 0 && flippedOff > 0),
            "the second rule loaded switched on after " + std::to_string(flippedOn) +
                " kills and off after " + std::to_string(flippedOff));
    std::cout << "ticks logged: " << logLines << ", kills between the rules saves: " << outOfStep
              << ", the flipped rule loaded on " << flippedOn << " times and off " << flippedOff
              << ", temporaries left at once: at most " << strays.mostStrays() << ", at the end "
              << strays.strays() << std::endl;
}

}  // namespace quorvane::drill
