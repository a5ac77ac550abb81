// emproject.txt: the start-up check, the sync with the rules' projects, and
// reading and writing one record. The input holds the file, then after a
// NUL the rules' Project texts, one a line.
#include "platform/folders.h"
#include "shared/line_list.h"
#include "support/fuzz_support.h"
#include "timekeep/core/recipients.h"

using namespace quorvane;
using namespace quorvane::timekeep;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::SplitInput(data, size, 2);
    const std::string path = fuzz::WriteScratchFile("emproject.txt", parts[0]);
    const LineList projects = parts.size() > 1 ? SplitLines(parts[1]) : LineList();

    RulesTable rules(col::kCount, static_cast<int>(projects.size()) + 3);
    for (std::size_t i = 0; i < projects.size(); ++i) {
        rules.setText(col::kProject, static_cast<int>(i) + 1, projects[i]);
    }

    const std::size_t split = path.find_last_of(platform::kPathSeparator);
    EnsureCommonEmailRecord(SchedulerFiles{path.substr(0, split)});
    const std::vector<std::string> names = SyncEmailProjects(rules, path);
    for (const std::string& name : names) {
        const std::vector<std::string> addresses = ReadRecipients(path, name);
        if (!WriteRecipients(path, name, addresses)) {
            continue;
        }
        // A "!" or "#" in a name makes its record ambiguous by the format's
        // own rule; any other name gets back what was written.
        if (name.find_first_of("!#") == std::string::npos) {
            fuzz::Check(ReadRecipients(path, name) == addresses,
                        "a record read back differs from what was written");
        }
    }
    return 0;
}
