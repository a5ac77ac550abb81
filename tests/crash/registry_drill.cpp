// Writers of the registry store run four at a time and are killed at random
// moments; the store must read back after every round with every value a
// writer finished and, for a killed writer, either its value or the one
// before.
#include "crash/drill.h"
#include "platform/registry.h"
#include "support/test_support.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <thread>

namespace quorvane::drill {
namespace {

constexpr int kWriters = 4;
constexpr int kNames = 40;  // names are reused, so values are replaced too
const char* const kKey = "Software\\Drill";

}  // namespace

void RegistryDrill(const DrillOptions& options) {
    test::TempDir temp;
    const fs::path store = temp / "registry";
    const std::map<std::string, std::string> env{{"QUORVANE_REGISTRY_DIR", store.string()}};
    const fs::path log = temp / "output.txt";
    std::mt19937 random(options.seed);
    // For each name, the values the store may hold now; "" for none.
    std::map<std::string, std::set<std::string>> allowed;
    // Kills spread over one whole write on this machine, and a little more.
    // The span follows the rounds: one timed write on a busy machine can be
    // far slower than the writes after it, and a span where every writer
    // finishes kills none and makes the drill crawl.
    const auto start = std::chrono::steady_clock::now();
    Require(Child({QUORVANE_SUITEREG, "set", "HKCU", kKey, "first", "1"}, env, log).waitForEnd() ==
                Child::Ending::Succeeded,
            "suitereg fails; its output:\n" + OutputTail(log));
    int spanMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count());
    // Each writer makes its temporary under the store's lock and first clears
    // every other one, since their writers are dead.
    StrayWatch strays(store, {"HKEY_CURRENT_USER.txt", "registry.lock"},
                      {{"HKEY_CURRENT_USER.txt",
                        [](std::string_view name) {
                            constexpr std::string_view kHive = "HKEY_CURRENT_USER.txt.";
                            return name.size() == kHive.size() + 6 && name.starts_with(kHive);
                        },
                        std::chrono::seconds(0)}});
    int kills = 0;
    int finished = 0;
    for (int round = 0; kills < options.kills; ++round) {
        std::vector<std::pair<std::string, std::string>> writes;
        std::vector<std::unique_ptr<Child>> writers;
        for (int index = 0; index < kWriters; ++index) {
            const std::string name = "v" + std::to_string((round * kWriters + index) % kNames);
            const std::string value =
                "round " + std::to_string(round) + ", writer " + std::to_string(index);
            writes.emplace_back(name, value);
            writers.push_back(std::make_unique<Child>(
                std::vector<std::string>{QUORVANE_SUITEREG, "set", "HKCU", kKey, name, value}, env,
                log));
        }
        std::this_thread::sleep_for(RandomDelay(random, 0, std::max(1, spanMs * 3 / 2)));
        int killedNow = 0;
        for (int index = 0; index < kWriters; ++index) {
            auto& [name, value] = writes[static_cast<std::size_t>(index)];
            const Child::Ending ending = writers[static_cast<std::size_t>(index)]->killAndReap();
            Require(ending != Child::Ending::Failed,
                    "suitereg failed; its output:\n" + OutputTail(log));
            if (ending == Child::Ending::Succeeded) {
                allowed[name] = {value};
                ++finished;
            } else {
                // "" stands for the name being missing.
                allowed.try_emplace(name, std::set<std::string>{""}).first->second.insert(value);
                ++kills;
                ++killedNow;
            }
        }
        if (killedNow == 0) {
            spanMs = spanMs * 3 / 4;
        } else if (killedNow == kWriters) {
            spanMs = spanMs * 5 / 4 + 1;
        }

        std::unique_ptr<platform::Registry> registry = platform::OpenRegistryStore(store);
        for (auto& [name, values] : allowed) {
            std::optional<std::string> found;
            try {
                found = registry->readString(platform::Hive::CurrentUser, kKey, name);
            } catch (const std::exception& error) {
                throw DrillFailure(std::string("the store does not read back: ") + error.what());
            }
            if (!found) {
                Require(values.contains(""),
                        "the store lost " + name + " (round " + std::to_string(round) + ")");
                values = {""};
                continue;
            }
            Require(values.contains(*found), "the store holds " + name + " = \"" + *found +
                                                 "\", which no writer gave last (round " +
                                                 std::to_string(round) + ")");
            values = {*found};
        }
        strays.look();
    }
    std::cout << "writers killed: " << kills << ", finished: " << finished
              << ", temporaries left at once: at most " << strays.mostStrays() << ", at the end "
              << strays.strays() << std::endl;
}

}  // namespace quorvane::drill
