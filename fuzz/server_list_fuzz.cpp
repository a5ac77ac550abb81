// server.lst: two order-service polls, the second on a changed list, with a
// service that answers "Y" to every other question. The input holds the
// list of the first poll, then after a NUL the list of the second.
#include "support/fuzz_support.h"
#include "support/memory_registry.h"
#include "timekeep/core/module_table.h"
#include "timekeep/core/server_tasks.h"

using namespace quorvane;
using namespace quorvane::timekeep;

namespace {

// Answers by the parity of a counter it does not own: the first question gets "N", the second "Y".
// The counter must outlive the service.
class AlternatingService : public OrderService {
public:
    explicit AlternatingService(int& questions) : questions_(questions) {}
    std::string ask(const std::string& url) override {
        // A space, a line break or a "#" from a list line would cut or split the request, so each
        // URL asked is checked.
        fuzz::Check(url.find_first_of(" \r\n#") == std::string::npos,
                    "a task line changed the shape of the order-service URL");
        return ++questions_ % 2 == 0 ? "Y" : "N";
    }

private:
    int& questions_;
};

// Returns {true} without running anything, so a task line from the input cannot launch a program.
class NoStarter : public platform::ProgramStarter {
public:
    platform::StartResult start(const platform::ProgramStart&) override { return {true}; }
};

// The time stands still, so the same input takes the same path when a finding is replayed.
class FixedClock : public Clock {
public:
    LocalDateTime now() const override { return {{2026, 12, 13}, 10, 0, 0}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::SplitInput(data, size, 2);
    const std::string programDir = fuzz::FreshScratchFolder("suite/timekeep").string();

    RulesTable grid = MakeServerTaskGrid();
    SchedulerLog log;
    fuzz::MemoryRegistry registry;
    // The key has to exist before the loop: MemoryRegistry::writeString throws for a key that was
    // not created.
    registry.createKey(platform::Hive::CurrentUser, kSuiteKey);
    for (const ModuleEntry& module : ModuleTable()) {
        registry.writeString(platform::Hive::CurrentUser, kSuiteKey, std::string(module.doneFlag),
                             "1");
    }
    NoStarter starter;
    FixedClock clock;
    SchedulerSettings settings;
    settings.setChecked(SchedulerSettings::Box::Get, true);
    int questions = 0;
    PollEnvironment env{grid,     log,           programDir, registry, starter, clock,
                        settings, "127.0.0.1:9", {},         {},       {}};
    // Each connection gets a new service over the same counter, so connecting again does not
    // restart the alternation.
    env.connect = [&] { return std::make_unique<AlternatingService>(questions); };

    // The environment is built once, outside the loop, so the second poll meets the grid, log and
    // registry the first one left. Input without a NUL gives a single poll.
    for (const std::string_view list : parts) {
        // The list lies in the folder above programDir.
        fuzz::WriteScratchFile("suite/server.lst", list);
        const PollResult result = RunServerPoll(env);
        fuzz::Check(!result.error, "a poll failed with a service that always answers");
    }
    return 0;
}
