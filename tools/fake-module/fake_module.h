#pragma once

#include "platform/registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a suite module promises the scheduler: started with the project path
// ("-" in front), the report flag and the server flag, it clears its done
// flag, works, leaves "<project file name>.html" in the scheduler's reports
// folder when asked for reports, stores the minute it finished in
// "LastFinished", and sets its done flag again.
namespace quorvane::fakemodule {

struct Job {
    std::string doneFlag;
    std::string projectPath;  // without the leading "-"
    bool wantsReport = false;
    std::string serverFlag;
};

struct Options {
    double workSeconds = 3;
    std::string reportsDir;  // where the report goes
    // When set, lines are appended here: "<flag> started <path> <report
    // flag> <server flag>", "<flag> finished <path>" and the like.
    std::string journal;
    // When set, the module ends with this exit code after its work without
    // finishing: no report, and its done flag left at 0, as after a crash.
    std::optional<std::uint32_t> unfinishedExitCode;
};

// Arguments as the scheduler gives them (after the program name); nullopt
// when they are not the three items of the contract.
std::optional<Job> ParseJob(const std::string& programName, const std::vector<std::string>& args);

// QUORVANE_FAKE_MODULE_SECONDS, QUORVANE_FAKE_MODULE_REPORTS (default: the
// scheduler's reports folder beside the module's folder),
// QUORVANE_FAKE_MODULE_JOURNAL and QUORVANE_FAKE_MODULE_UNFINISHED_EXIT.
Options OptionsFromEnvironment(const std::string& workingDir);

// The project file's name: the path after its last "\" or "/".
std::string ProjectFileName(const std::string& path);

// The program's exit code: 0, or the unfinished exit code.
std::uint32_t Run(const Job& job, const Options& options, platform::Registry& registry);

}  // namespace quorvane::fakemodule
