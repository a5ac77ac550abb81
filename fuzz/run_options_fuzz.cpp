// options.set: the reader, and options it read survive a save and a load.
#include "support/fuzz_support.h"
#include "timekeep/core/run_options.h"

using namespace quorvane;
using namespace quorvane::timekeep;

// The save goes back to the path the input was read from, so the second load reads the file as the
// save left it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path =
        fuzz::WriteScratchFile("options.set", {reinterpret_cast<const char*>(data), size});
    RunOptions loaded;
    LoadRunOptions(loaded, path);
    SaveRunOptions(loaded, path);
    // Starts from defaults, so an option the second load misses cannot keep the first load's
    // value.
    RunOptions again;
    LoadRunOptions(again, path);
    fuzz::Check(loaded.restartEndedModules == again.restartEndedModules &&
                    loaded.catchUpMissedRuns == again.catchUpMissedRuns,
                "an option changed on a save and a load");
    return 0;
}
