/*
 * Starts real child processes and checks what reaches them and how their end is told. Arguments
 * and the working folder are read back from a file the child writes, and exit codes are polled
 * from the process object, with bounds on both waits so that a lost child fails a test instead of
 * blocking it. Two further groups check plain functions without starting anything: the reading of
 * an elevation answer and the quoting of a Windows argument. One test asks the system about any
 * child at all, so no other test may leave a child behind.
 */
#include "platform/process.h"

#include "support/test_support.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

namespace quorvane::platform {
namespace {

// Looks up to 500 times, 10 ms apart, so about five seconds, and then reads the path whether or
// not it has appeared. Existence is the only sign it waits for, so the writer must let the file
// appear with its content whole.
std::string WaitForFile(const std::filesystem::path& path) {
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return test::ReadBytes(path);
}

// Elevated, the scheduler starts the modules with the desktop user's rights,
// or they would escape the user's VirtualStore. Only the full half of an
// administrator's split token is elevated apart from the user's other runs.
TEST(RunsElevated, OnlyAFullTokenCountsAsElevated) {
    const struct {
        TokenElevation answer;
        bool elevated;
    } cases[] = {
        {TokenElevation::Full, true},
        {TokenElevation::Limited, false},
        {TokenElevation::Default, false},
        {TokenElevation::NoAnswer, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        EXPECT_EQ(RunsElevated(c.answer), c.elevated);
    }
}

TEST(ProgramStart, ArgumentsArriveIntactInTheWorkingFolder) {
    test::TempDir dir;
    const auto work = dir / "work folder";
    std::filesystem::create_directory(work);
    // Each entry breaks a different kind of careless passing: spaces, quotes, backslashes at the
    // end, an empty argument, and characters a shell would act on.
    const std::vector<std::string> arguments = {
        "-C:\\Program Files\\Quorvane\\projects\\my site.prj",
        "say \"hi\"",
        "trailing\\",
        "\\\\server\\share\\\\",
        "",
        "; rm -rf / `id` $(id) | &",
        "\xCF\xF0\xEE\xE5\xEA\xF2",  // code page 1251 text
    };
    ASSERT_TRUE(
        SystemProgramStarter()->start(ProgramStart{QUORVANE_ARGV_DUMP, arguments, work.string()}));

    // The dump holds the working folder and then the arguments, each closed by a zero byte. The
    // empty argument thus shows as a zero byte of its own and cannot vanish unseen.
    std::string expected = work.string() + '\0';
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        expected += arguments[i] + '\0';
    }
    // The last argument is left out of the loop because it arrives changed: its six bytes of code
    // page 1251 become twelve bytes of UTF-8, the first, CF, turning into D0 9F.
    expected += std::string("\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82") + '\0';
    EXPECT_EQ(WaitForFile(work / "argv-dump.out"), expected);
}

// Polls for up to about 30 seconds, 3000 times 10 ms. An empty result means the process was still
// running at the end.
std::optional<std::uint32_t> WaitForEnd(StartedProcess& process) {
    for (int i = 0; i < 3000; ++i) {
        if (const auto code = process.exitCode()) {
            return code;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

// The program is our own child, so we learn when it ends and how; asking
// never waits, and an ended child is reaped, so none is left a zombie.
TEST(ProgramStart, AStartedProgramIsAskedNeverWaitedForAndReapedOnceEnded) {
    test::TempDir dir;
    const auto starter = SystemProgramStarter();
    const struct {
        std::string script;
        std::uint32_t code;
        int signal;
    } endings[] = {{"exit 0", 0, 0}, {"exit 137", 137, 0}, {"kill -9 $$", 128 + 9, 9}};
    // The last two endings share the code 137, since a killed process is given 128 plus its
    // signal. Only endingSignal() tells them apart: 0 for the plain exit, 9 for the kill.
    for (const auto& [script, code, signal] : endings) {
        const StartResult started =
            starter->start(ProgramStart{"/bin/sh", {"-c", script}, dir.str()});
        ASSERT_TRUE(started);
        ASSERT_TRUE(started.process);
        EXPECT_EQ(WaitForEnd(*started.process), code) << script;
        // The first answer has already collected the child, and the system gives its status only
        // once, so the object has to remember the code.
        EXPECT_EQ(started.process->exitCode(), code) << "asked again";
        EXPECT_EQ(started.process->endingSignal(), signal) << script;
    }

    const StartResult running = starter->start(ProgramStart{
        "/bin/sh", {"-c", "while [ ! -e stop ]; do sleep 0.05; done; exit 4"}, dir.str()});
    ASSERT_TRUE(running.process);
    EXPECT_EQ(running.process->exitCode(), std::nullopt) << "it waits for the file";
    test::WriteBytes(dir / "stop", "");
    EXPECT_EQ(WaitForEnd(*running.process), 4u);

    int status = 0;
    // With -1 the call asks about any child. It fails with ECHILD only when none is left, running
    // or ended; a child still running would give 0, and a zombie its process id.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ProgramStart, AProgramThatCannotStartIsReported) {
    test::TempDir dir;
    const auto starter = SystemProgramStarter();
    EXPECT_FALSE(starter->start(ProgramStart{(dir / "missing").string(), {}, dir.str()}));
    // The program exists here and the working folder does not, so a failure to enter the folder
    // has to reach the caller as well.
    EXPECT_FALSE(starter->start(ProgramStart{QUORVANE_ARGV_DUMP, {}, (dir / "no such").string()}));
}

TEST(QuoteWindowsArgument, QuotesSoTheCommandLineReadsItBack) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"C:\\Program Files\\a.prj", "\"C:\\Program Files\\a.prj\""},
        {"C:\\dir\\", "\"C:\\dir\\\\\""},
        {"C:\\my dir\\", "\"C:\\my dir\\\\\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"tab\there", "\"tab\there\""},
    };
    for (const auto& [argument, quoted] : cases) {
        EXPECT_EQ(QuoteWindowsArgument(argument), quoted) << argument;
    }
}

}  // namespace
}  // namespace quorvane::platform
