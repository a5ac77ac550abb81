/*
 * Runs the file calls on real files in a temporary folder, at paths longer than 260 characters.
 * The first test takes one report through its life: folders made, file written, measured, listed,
 * moved and removed, each step relying on the one before. The second fixes what the calls tell
 * their caller: absence is a plain answer with the error code clear, while a call that could not
 * do its work sets the code.
 */
#include "shared/os_calls.h"
#include "support/test_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace quorvane::os {
namespace {

namespace fs = std::filesystem;
using fs::file_type;

// Windows' plain calls stop at 260 characters unless the machine's policy
// lifts the limit; the layer's calls must reach past it. Wine has no such
// limit, but runs the long form each call hands the system.
fs::path PastTheClassicLimit(const test::TempDir& dir) {
    // The two long names, "reports" and the separators between them make 130 + 1 + 130 + 1 + 7 =
    // 269 characters before the temporary folder's own path is counted. Each single name stays
    // below the 255 that file systems commonly allow.
    return dir.path() / std::string(130, 'a') / std::string(130, 'b') / "reports";
}

// The assertion ends only this helper, not the test that called it; the checks after the call then
// fail on the missing file.
void Write(const fs::path& path, const std::string& bytes) {
    std::FILE* file = OpenForWriting(path);
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

TEST(FileCallsTest, EveryCallReachesAPathPastTheClassicLimit) {
    test::TempDir dir;
    const fs::path folder = PastTheClassicLimit(dir);
    ASSERT_GT(folder.native().size(), 260u);
    std::error_code error;

    EXPECT_TRUE(MakeFolders(folder / "undelivered", error)) << error.message();
    // False with a clear error means there was nothing to make: the call above created this folder
    // on its way to "undelivered".
    EXPECT_FALSE(MakeFolders(folder, error));
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(TypeOf(folder, error), file_type::directory);

    const fs::path report = folder / "report.html";
    Write(report, "12345");
    EXPECT_TRUE(Exists(report, error));
    EXPECT_EQ(TypeOf(report, error), file_type::regular);
    EXPECT_EQ(FileSize(report, error), 5u);
    EXPECT_FALSE(error) << error.message();
    // The difference is taken without its sign, since the file's time may lie slightly ahead of
    // the clock read here.
    const auto age = fs::file_time_type::clock::now() - LastWriteTime(report, error);
    EXPECT_FALSE(error) << error.message();
    EXPECT_LT(std::chrono::abs(age), std::chrono::minutes(5));

    // The listing names each entry by the folder as given: the long form
    // is for the calls only.
    auto entries = ListFolder(folder, error);
    EXPECT_FALSE(error) << error.message();
    // A listing comes in no promised order; sorted, "report.html" stands before "undelivered".
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.path < b.path; });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].path.native(), (folder / "report.html").native());
    EXPECT_EQ(entries[0].type, file_type::regular);
    EXPECT_EQ(entries[1].path.native(), (folder / "undelivered").native());
    EXPECT_EQ(entries[1].type, file_type::directory);

    const fs::path aside = folder / "undelivered" / "report.html";
    // A false result is success here: the checks below find the report gone from its old place and
    // removable at the new one.
    EXPECT_FALSE(ReplaceByRename(report, aside));
    EXPECT_FALSE(Exists(report, error));
    // The file goes before its folder, because Remove refuses a folder that still holds something.
    EXPECT_TRUE(Remove(aside, error)) << error.message();
    EXPECT_TRUE(Remove(folder / "undelivered", error)) << error.message();
    EXPECT_FALSE(Exists(folder / "undelivered", error));
    EXPECT_FALSE(error);
}

TEST(FileCallsTest, WhatIsMissingIsToldApartFromWhatFails) {
    test::TempDir dir;
    const fs::path folder = PastTheClassicLimit(dir);
    std::error_code error;
    ASSERT_TRUE(MakeFolders(folder, error)) << error.message();
    const fs::path file = folder / "file.txt";
    Write(file, "x");

    // Missing: no error, nothing done.
    for (const fs::path& missing : {folder / "none.txt", folder / "none" / "none.txt"}) {
        SCOPED_TRACE(missing.filename().string());
        // The second path lacks its folder as well, which Windows reports under a different code
        // than a missing file. Both must read as plain absence.
        EXPECT_EQ(TypeOf(missing, error), file_type::not_found);
        EXPECT_FALSE(error) << error.message();
        EXPECT_FALSE(Exists(missing, error));
        EXPECT_FALSE(error) << error.message();
        EXPECT_FALSE(Remove(missing, error));
        EXPECT_FALSE(error) << error.message();
    }

    // Failures: the reason is given.
    FileSize(folder / "none.txt", error);
    EXPECT_TRUE(error);
    LastWriteTime(folder / "none.txt", error);
    EXPECT_TRUE(error);
    // An empty list alone could also mean an empty folder; only the error code tells the two
    // apart.
    EXPECT_TRUE(ListFolder(folder / "none", error).empty());
    EXPECT_TRUE(error);
    FileSize(folder, error);
    EXPECT_TRUE(error) << "a folder has no file size";
    EXPECT_FALSE(MakeFolders(file / "below", error));
    EXPECT_TRUE(error) << "a file stands where a folder is asked for";
    // Remove returns false for a missing path too, so the code set here is what marks a refusal.
    EXPECT_FALSE(Remove(folder, error)) << "a folder that still holds a file";
    EXPECT_TRUE(error);
    EXPECT_TRUE(Exists(file, error));
}

}  // namespace
}  // namespace quorvane::os
