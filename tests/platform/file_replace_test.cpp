#include "platform/file_replace.h"

#include "shared/line_list.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace quorvane::platform {
namespace {

using test::ReadBytes;
using test::WriteBytes;

TEST(FileReplace, CopyReplacesTheTargetAndKeepsTheSource) {
    test::TempDir dir;
    WriteBytes(dir / "qorb.upd", std::string("new\0data", 8));
    WriteBytes(dir / "morvatel.dll", "old data that is longer");
    CopyFileReplacing((dir / "qorb.upd").string(), (dir / "morvatel.dll").string());
    EXPECT_EQ(ReadBytes(dir / "morvatel.dll"), std::string("new\0data", 8));
    EXPECT_EQ(ReadBytes(dir / "qorb.upd"), std::string("new\0data", 8));
    // Nothing left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(FileReplace, MoveReplacesTheTarget) {
    test::TempDir dir;
    WriteBytes(dir / "a", "new");
    WriteBytes(dir / "b", "old");
    MoveFileReplacing((dir / "a").string(), (dir / "b").string());
    EXPECT_EQ(ReadBytes(dir / "b"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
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
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
}  // namespace quorvane::platform
