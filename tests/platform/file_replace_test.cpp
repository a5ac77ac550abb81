/*
 * Tests copying and moving one file over another, in fresh temporary folders. Each test writes
 * files with known bytes, runs the replace, then checks what is left: content, rights, or which
 * entries the folder still holds. Counting entries catches a helper file left beside the target.
 */
#include "platform/file_replace.h"

#include "shared/line_list.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

TEST(FileReplace, CopyReplacesTheTargetAndKeepsTheSource) {
    test::TempDir dir;
    // The length is passed because a plain literal would end at the NUL: 3 + 1 + 4 = 8 bytes.
    WriteBytes(dir / "qorb.upd", std::string("new\0data", 8));
    // Longer than the new content, so a target overwritten without being cut short would keep an
    // old tail.
    WriteBytes(dir / "morvatel.dll", "old data that is longer");
    CopyFileReplacing((dir / "qorb.upd").string(), (dir / "morvatel.dll").string());
    EXPECT_EQ(ReadBytes(dir / "morvatel.dll"), std::string("new\0data", 8));
    EXPECT_EQ(ReadBytes(dir / "qorb.upd"), std::string("new\0data", 8));
    // Nothing left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(FileReplace, ACopyClearsItsOwnStaleHalfCopies) {
    test::TempDir dir;
    WriteBytes(dir / "source", "whole report");
    WriteBytes(dir / "report.html.tmp42-Ab3dE9", "half a rep");
    WriteBytes(dir / "report.html.tmp42-fresh1", "a copy running now");
    WriteBytes(dir / "report.html.backup", "the user's");
    // Each neighbour differs in one condition. Ab3dE9 has the helper name and is two hours old, so
    // it goes; fresh1 has such a name but was just written, and the backup is as old but named
    // otherwise, so both stay. The times are set after the writes, which would renew them.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    std::filesystem::last_write_time(dir / "report.html.tmp42-Ab3dE9", old);
    std::filesystem::last_write_time(dir / "report.html.backup", old);
    CopyFileReplacing((dir / "source").string(), (dir / "report.html").string());
    EXPECT_EQ(ReadBytes(dir / "report.html"), "whole report");
    EXPECT_FALSE(std::filesystem::exists(dir / "report.html.tmp42-Ab3dE9"));
    EXPECT_TRUE(std::filesystem::exists(dir / "report.html.tmp42-fresh1"));
    EXPECT_TRUE(std::filesystem::exists(dir / "report.html.backup"));
}

TEST(FileReplace, MoveReplacesTheTarget) {
    test::TempDir dir;
    WriteBytes(dir / "a", "new");
    WriteBytes(dir / "b", "old");
    MoveFileReplacing((dir / "a").string(), (dir / "b").string());
    EXPECT_EQ(ReadBytes(dir / "b"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
}

// A file the user closed to others stays closed when a copy or a move
// replaces it; a new one takes the source's rights.
TEST(FileReplace, TheReplacedFileKeepsItsRights) {
#ifdef _WIN32
    GTEST_SKIP() << "a file takes its folder's rights on Windows";
#else
    using fs::perms;
    // Rights are set outright, 0600 and 0644, so the umask of the test run cannot change the
    // outcome.
    const perms ownerOnly = perms::owner_read | perms::owner_write;
    const perms everyone = ownerOnly | perms::group_read | perms::others_read;
    const std::function<void(const fs::path&, const fs::path&)> replaces[] = {CopyFileReplacing,
                                                                              MoveFileReplacing};
    for (const auto& replace : replaces) {
        test::TempDir dir;
        test::WriteBytes(dir / "source", "new");
        fs::permissions(dir / "source", everyone);
        test::WriteBytes(dir / "target", "old");
        fs::permissions(dir / "target", ownerOnly);
        // The source is 0644 and the target 0600, so 0600 afterwards can only come from the
        // replaced file.
        replace(dir / "source", dir / "target");
        EXPECT_EQ(test::ReadBytes(dir / "target"), "new");
        EXPECT_EQ(fs::status(dir / "target").permissions() & perms::all, ownerOnly);

        // Written again because the move has taken the first source away.
        test::WriteBytes(dir / "source", "new");
        fs::permissions(dir / "source", everyone);
        replace(dir / "source", dir / "fresh");
        EXPECT_EQ(fs::status(dir / "fresh").permissions() & perms::all, everyone);
    }
#endif
}

TEST(FileReplace, AFailureIsReportedAndTheTargetStaysWhole) {
    test::TempDir dir;
    WriteBytes(dir / "target", "old");
    EXPECT_THROW(CopyFileReplacing((dir / "missing").string(), (dir / "target").string()),
                 FileError);
    EXPECT_THROW(MoveFileReplacing((dir / "missing").string(), (dir / "target").string()),
                 FileError);
    WriteBytes(dir / "source", "new");
    EXPECT_THROW(
        CopyFileReplacing((dir / "source").string(), (dir / "no folder" / "target").string()),
        FileError);
    EXPECT_EQ(ReadBytes(dir / "target"), "old");
    // Just target and source: the failed calls left no partial file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
}  // namespace quorvane::platform
