// settings.set: the reader, and settings it read survive a save and a load.
#include "support/fuzz_support.h"
#include "timekeep/core/scheduler_settings.h"

using namespace quorvane;
using namespace quorvane::timekeep;

namespace {

using Box = SchedulerSettings::Box;

// Compares the two loaded states and not the file's bytes, so input that the reader normalises is
// no finding.
void CheckSameSettings(const SchedulerSettings& a, const SchedulerSettings& b) {
    // The boxes are listed by hand; one that is not in this list is not compared.
    for (Box box : {Box::RunStartup, Box::Email, Box::Login, Box::Pause, Box::Directory,
                    Box::Server, Box::Get}) {
        fuzz::Check(a.checked(box) == b.checked(box), "a box changed on a save and a load");
    }
    fuzz::Check(a.userName == b.userName && a.smtpServer == b.smtpServer &&
                    a.senderAddress == b.senderAddress && a.popServer == b.popServer,
                "a mail setting changed on a save and a load");
    fuzz::Check(a.password == b.password, "the password changed on a save and a load");
    fuzz::Check(a.lastProjectDir == b.lastProjectDir && a.reportDir == b.reportDir,
                "a folder changed on a save and a load");
    fuzz::Check(a.pauseText() == b.pauseText() && a.pausePosition() == b.pausePosition(),
                "the pause changed on a save and a load");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path =
        fuzz::WriteScratchFile("settings.set", {reinterpret_cast<const char*>(data), size});
    SchedulerSettings loaded;
    // No exception is caught here, so the reader has to cope with whatever bytes the file holds.
    LoadSettings(loaded, path);
    // Overwrites the input file, so the second load sees only what the save wrote. It fills a new
    // object, where a setting the save dropped keeps its default and differs from any other value
    // loaded before.
    SaveSettings(loaded, path);
    SchedulerSettings again;
    LoadSettings(again, path);
    CheckSameSettings(loaded, again);
    return 0;
}
