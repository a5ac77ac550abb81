#pragma once

#include "shared/atomic_file.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What the crash drills share: starting a program, killing it at a random
// moment, and judging what it left on disk.
namespace quorvane::drill {

namespace fs = std::filesystem;

// A file left damaged, lost, or otherwise not as it must be after a kill.
class DrillFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void Require(bool holds, const std::string& what);

struct DrillOptions {
    int kills = 0;
    unsigned seed = 0;
};

// A started program; killed and reaped on destruction if still running.
class Child {
public:
    // Output goes to the log file; extraEnv is added to this process's
    // environment, replacing variables of the same name.
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extraEnv,
          const fs::path& log);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    enum class Ending { Killed, Succeeded, Failed };
    // SIGKILL unless it has already ended; then reaps it.
    Ending killAndReap();
    Ending waitForEnd();
    // Waits up to limit for it to end by itself, then kills it (Killed).
    Ending waitForEnd(std::chrono::milliseconds limit);

private:
    pid_t pid_ = -1;
};

std::chrono::milliseconds RandomDelay(std::mt19937& random, int minMs, int maxMs);

// The temporaries a program names after one of its files when it saves it,
// and how long one must lie untouched before that file's next save clears it.
struct TemporaryKind {
    std::string target;
    std::function<bool(std::string_view name)> names;
    std::chrono::seconds staleAge;
};

// "<target><tag><digits>-<tail>", the programs' own temporaries.
TemporaryKind SavedFileKind(const std::string& target, std::string_view tag = ".tmp",
                            std::chrono::seconds staleAge = kStaleTemporaryAge);

// Looks at one folder after every kill. Each file in it must be one the
// program keeps or a temporary of one of them; a file has at most one
// temporary (the save that made it first clears the stale ones); and a
// temporary seen at the previous look is gone once its file has been
// replaced since. After each look the temporaries left are dated back past
// their stale age, as the time no killed writer comes back in would, so
// that the next save of their file must clear them: they cannot pile up.
class StrayWatch {
public:
    StrayWatch(fs::path dir, std::set<std::string> kept, std::vector<TemporaryKind> kinds);
    void look();
    // Temporaries found at the last look, and the most found at any.
    std::size_t strays() const { return stale_.size(); }
    std::size_t mostStrays() const { return most_; }

private:
    struct Version {
        bool present = false;
        ino_t inode = 0;
        fs::file_time_type changed;
        bool operator==(const Version&) const = default;
    };
    Version versionOf(const std::string& target) const;

    fs::path dir_;
    std::set<std::string> kept_;
    std::vector<TemporaryKind> kinds_;
    std::map<std::string, std::string> stale_;  // temporary -> its target
    std::map<std::string, Version> versions_;   // target -> as last seen
    std::size_t most_ = 0;
};

std::string ReadFile(const fs::path& path);
// The end of a program's output, for a failure message.
std::string OutputTail(const fs::path& log);

// Each drill runs options.kills kills and throws DrillFailure at the first
// fault; it prints its figures on stdout.
void TimekeepDrill(const DrillOptions& options);
void RegistryDrill(const DrillOptions& options);
void UpdateDrill(const DrillOptions& options);

}  // namespace quorvane::drill
