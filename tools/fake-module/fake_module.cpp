/*
 * Plays a suite module's part for the scheduler. ParseJob turns the program's name and arguments
 * into a job, OptionsFromEnvironment reads how the run should behave, and Run carries it out,
 * answering through the registry and the reports folder.
 */
#include "tools/fake-module/fake_module.h"

#include "platform/folders.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "timekeep/core/local_time.h"
#include "timekeep/core/module_table.h"
#include "timekeep/core/scheduler_files.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace quorvane::fakemodule {
namespace {

using platform::Hive;
using timekeep::kSuiteKey;

// An unset variable and one set to nothing both come back empty, so callers treat either as not
// given.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void SetValue(platform::Registry& registry, const std::string& name, const std::string& value) {
    // Writing into a missing key throws, so the key is made first.
    registry.createKey(Hive::CurrentUser, kSuiteKey);
    registry.writeString(Hive::CurrentUser, kSuiteKey, name, value);
}

void AppendToJournal(const std::string& journal, const std::string& line) {
    if (journal.empty()) {
        return;
    }
    // Binary mode keeps the CR LF below from becoming CR CR LF on Windows; append mode keeps the
    // lines of earlier runs.
    std::ofstream out(ToOsPath(journal), std::ios::binary | std::ios::app);
    out << line << "\r\n";
}

}  // namespace

std::optional<Job> ParseJob(const std::string& programName, const std::vector<std::string>& args) {
    const timekeep::ModuleEntry* module = timekeep::ModuleForProgramName(programName);
    // The count is tested before args[0] is read. A bare "-" is refused, since it would leave an
    // empty project path.
    if (module == nullptr || args.size() != 3 || args[0].size() < 2 || args[0][0] != '-') {
        return std::nullopt;
    }
    Job job;
    job.doneFlag = std::string(module->doneFlag);
    job.projectPath = args[0].substr(1);
    // Any text other than "-email" means no report, and the server flag is kept unchecked.
    job.wantsReport = args[1] == "-email";
    job.serverFlag = args[2];
    return job;
}

Options OptionsFromEnvironment(const std::string& workingDir) {
    Options options;
    const std::string seconds = Environment("QUORVANE_FAKE_MODULE_SECONDS");
    if (!seconds.empty()) {
        // Text that is not a number gives 0, which means no wait, not the default of 3 seconds.
        options.workSeconds = std::strtod(seconds.c_str(), nullptr);
    }
    options.reportsDir = Environment("QUORVANE_FAKE_MODULE_REPORTS");
    if (options.reportsDir.empty()) {
        const std::string sep(1, platform::kPathSeparator);
        options.reportsDir = timekeep::SuiteDirOf(workingDir) + "timekeep" + sep + "reports";
    }
    options.journal = Environment("QUORVANE_FAKE_MODULE_JOURNAL");
    const std::string unfinished = Environment("QUORVANE_FAKE_MODULE_UNFINISHED_EXIT");
    if (!unfinished.empty()) {
        // Read as decimal: 0xC0000005 has to be given as 3221225477, while the hexadecimal form
        // would stop at the "x" and give 0.
        options.unfinishedExitCode =
            static_cast<std::uint32_t>(std::strtoul(unfinished.c_str(), nullptr, 10));
    }
    return options;
}

std::string ProjectFileName(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::uint32_t Run(const Job& job, const Options& options, platform::Registry& registry) {
    // Cleared before the work, so a run that stops early leaves 0 behind.
    SetValue(registry, job.doneFlag, "0");
    AppendToJournal(options.journal, job.doneFlag + " started " + job.projectPath + ' ' +
                                         (job.wantsReport ? "-email" : "-no") + ' ' +
                                         job.serverFlag);

    std::this_thread::sleep_for(std::chrono::duration<double>(options.workSeconds));
    // Tests whether a code was given, not its value: a code of 0 still ends the run unfinished.
    if (options.unfinishedExitCode) {
        AppendToJournal(options.journal, job.doneFlag + " ended unfinished " + job.projectPath);
        return *options.unfinishedExitCode;
    }

    if (job.wantsReport) {
        std::filesystem::create_directories(ToOsPath(options.reportsDir));
        // The project's extension stays in the name: "a.prj" gives "a.prj.html".
        const std::string report = options.reportsDir + platform::kPathSeparator +
                                   ProjectFileName(job.projectPath) + ".html";
        // Written beside and moved into place, so the scheduler never mails
        // half a report.
        WriteWholeFileAtomically(ToOsPath(report), "<html><body><p>Report for " + job.projectPath +
                                                       "</p></body></html>\r\n");
    }
    const timekeep::LocalDateTime now = timekeep::SystemClock().now();
    SetValue(registry, timekeep::kLastFinishedValue, std::to_string(now.minuteOfDay()));
    // Set after the report and the finishing minute are stored, so whoever sees "1" finds both in
    // place.
    SetValue(registry, job.doneFlag, "1");
    AppendToJournal(options.journal, job.doneFlag + " finished " + job.projectPath);
    return 0;
}

}  // namespace quorvane::fakemodule
