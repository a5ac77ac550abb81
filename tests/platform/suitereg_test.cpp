/*
 * Runs the suitereg tool through the shell and checks its output and exit codes. The tests point
 * QUORVANE_REGISTRY_DIR at a temporary folder first; the tool inherits it, so successive runs in a
 * test share one store.
 */
#include "support/test_support.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// exitCode is -1 when the run did not end with an exit code of its own.
struct ToolRun {
    int exitCode;
    std::string output;
};

// Runs suitereg with arguments that the test writes itself; the shell only
// joins them.
ToolRun Suitereg(const std::string& arguments) {
    // Error output is thrown away, so output holds just what the tool prints as its result.
    const std::string command =
        std::string("'") + QUORVANE_SUITEREG + "' " + arguments + " 2>/dev/null";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    // Reads until the end of the output before pclose, so the tool cannot block on a full pipe.
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    return ToolRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(Suitereg, SetThenGetInAnEmptyStore) {
    quorvane::test::TempDir dir;
    const quorvane::test::EnvGuard env("QUORVANE_REGISTRY_DIR", dir.str());
    EXPECT_EQ(Suitereg("set HKCU 'SOFTWARE\\Tellarin' RankDone 1").exitCode, 0);
    const ToolRun get = Suitereg("get HKCU 'SOFTWARE\\Tellarin' RankDone");
    EXPECT_EQ(get.exitCode, 0);
    EXPECT_EQ(get.output, "1\n");
}

TEST(Suitereg, ExitCodesTellMissingValuesUsageErrorsAndBrokenStores) {
    quorvane::test::TempDir dir;
    const quorvane::test::EnvGuard env("QUORVANE_REGISTRY_DIR", dir.str());
    EXPECT_EQ(Suitereg("get HKLM 'SOFTWARE\\Tellarin' CurrentUpdate").exitCode, 1);
    EXPECT_EQ(Suitereg("set HKLM 'SOFTWARE\\Tellarin' CurrentUpdate '2026 12'").exitCode, 0);
    // The value with a space comes back whole, and the name is found in another case.
    EXPECT_EQ(Suitereg("get HKLM 'SOFTWARE\\Tellarin' currentupdate").output, "2026 12\n");
    EXPECT_EQ(Suitereg("delete HKLM 'SOFTWARE\\Tellarin' CurrentUpdate").exitCode, 0);
    // The value is already gone, which gives the same 1 as reading a missing one.
    EXPECT_EQ(Suitereg("delete HKLM 'SOFTWARE\\Tellarin' CurrentUpdate").exitCode, 1);

    // Too few words, too many, an unknown hive and an unknown verb all give 2.
    for (const char* usage : {"", "get", "get HKCU key", "set HKCU key name", "get HKCR key name",
                              "list HKCU key name", "get HKCU key name extra"}) {
        EXPECT_EQ(Suitereg(usage).exitCode, 2) << usage;
    }

    // A damaged store gives 3, so a script can tell it from a missing value.
    quorvane::test::WriteBytes(dir / "HKEY_CURRENT_USER.txt", "damaged");
    EXPECT_EQ(Suitereg("get HKCU 'SOFTWARE\\Tellarin' RankDone").exitCode, 3);
}

}  // namespace
