// rules.sg with check.txt, laststart.txt and type.txt beside it: what the
// scheduler loads survives its own save and a second load. The input holds
// the four files in that order, cut at NUL bytes; a file the input does not
// reach is missing.
#include "support/fuzz_support.h"
#include "support/same_rules.h"
#include "timekeep/core/grid_file.h"
#include "timekeep/core/rules_files.h"

#include <array>
#include <filesystem>

using namespace quorvane;
using namespace quorvane::timekeep;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::SplitInput(data, size, 4);
    SchedulerFiles files{fuzz::FreshScratchFolder("timekeep").string()};
    const std::array<std::filesystem::path, 4> paths = {files.rules(), files.checks(),
                                                        files.lastStarts(), files.types()};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        fuzz::WriteScratchFile("timekeep/" + paths[i].filename().string(), parts[i]);
    }

    RulesTable loaded;
    try {
        LoadRules(loaded, files);
    } catch (const FileError&) {
        return 0;  // rules.sg or type.txt missing
    } catch (const GridFileError&) {
        return 0;
    }
    fuzz::CheckSaveKeepsRules(loaded, files);
    return 0;
}
