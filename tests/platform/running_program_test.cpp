/*
 * Checks that ProgramFileRunning goes by the file a process runs from. A copy of the shell is
 * asked about before it starts, while it runs and after it has ended; a file named "stop" in its
 * working folder is what ends it.
 */
#include "platform/running_program.h"

#include "platform/process.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;

// A program of our own in a folder of our own, so that no other process on
// the machine runs from the same file.
TEST(ProgramFileRunning, TellsAProgramByTheFileItRunsFrom) {
    test::TempDir dir;
    const fs::path program = dir / "module folder" / "vostrel";
    fs::create_directories(program.parent_path());
    fs::copy_file("/bin/sh", program);
    // Gives the program a second path, which must lead to the same answer.
    fs::create_directory_symlink(program.parent_path(), dir / "link");
    const fs::path other = dir / "module folder" / "pandrik";
    fs::copy_file("/bin/sh", other);

    EXPECT_EQ(ProgramFileRunning(program.string()), false);
    const StartResult started = SystemProgramStarter()->start(ProgramStart{
        program.string(), {"-c", "while [ ! -e stop ]; do sleep 0.05; done"}, dir.str()});
    ASSERT_TRUE(started.process);
    EXPECT_EQ(ProgramFileRunning(program.string()), true);
    EXPECT_EQ(ProgramFileRunning((dir / "link" / "vostrel").string()), true) << "by another path";
    EXPECT_EQ(ProgramFileRunning(other.string()), false) << "the same program in another file";

    test::WriteBytes(dir / "stop", "");
    // Allows about three seconds for the end.
    for (int i = 0; i < 300 && !started.process->exitCode(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Also makes sure that the program has ended, since the last check would mean nothing while it
    // still ran.
    ASSERT_TRUE(started.process->exitCode());
    EXPECT_EQ(ProgramFileRunning(program.string()), false);
}

}  // namespace
}  // namespace quorvane::platform
