#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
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

private:
    pid_t pid_ = -1;
};

std::chrono::milliseconds RandomDelay(std::mt19937& random, int minMs, int maxMs);

// Names in dir that are not in known: what interrupted saves left behind.
std::vector<std::string> Strays(const fs::path& dir, const std::set<std::string>& known);

// Fails when more strays lie in dir than a few kills can leave at once, then
// dates the rest a day back: no writer owns them after a kill, and the
// programs clear stale temporaries of their own on the next save, so the
// count must not grow however many kills come.
void RequireFewStrays(const fs::path& dir, const std::set<std::string>& known, std::size_t allowed);

std::string ReadFile(const fs::path& path);
// The end of a program's output, for a failure message.
std::string OutputTail(const fs::path& log);

// Each drill runs options.kills kills and throws DrillFailure at the first
// fault; it prints its figures on stdout.
void TimekeepDrill(const DrillOptions& options);
void RegistryDrill(const DrillOptions& options);
void UpdateDrill(const DrillOptions& options);

}  // namespace quorvane::drill
