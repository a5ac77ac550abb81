// stat.txt: the log's load takes any bytes, and the lines it loaded survive a
// save and a load.
#include "support/fuzz_support.h"
#include "timekeep/core/scheduler_files.h"
#include "timekeep/core/scheduler_log.h"

using namespace quorvane;
using namespace quorvane::timekeep;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SchedulerFiles files{fuzz::FreshScratchFolder("timekeep").string()};
    fuzz::WriteScratchFile("timekeep/stat.txt", {reinterpret_cast<const char*>(data), size});
    SchedulerLog loaded;
    fuzz::Check(!loaded.load(files), "a readable stat.txt was held as unreadable");
    loaded.add({{2026, 12, 13}, 10, 5, 0}, "a.vsq", " Sending e-mail: OK");
    loaded.save(files.log());
    SchedulerLog again;
    again.load(files);
    fuzz::Check(again.lines() == loaded.lines(), "the log changed on a save and a load");
    return 0;
}
