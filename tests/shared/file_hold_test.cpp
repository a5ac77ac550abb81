/*
 * Checks that one holder at a time gets a file through HoldFile, that the file exists only while
 * it is held, and that failing to create it is reported differently from finding it held.
 */
#include "shared/os_calls.h"
#include "support/test_support.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace quorvane::os {
namespace {

namespace fs = std::filesystem;

TEST(FileHoldTest, OneHolderAtATimeAndTheFileGoesWithTheHold) {
    test::TempDir dir;
    const fs::path file = dir / "work.lock";
    std::error_code error;
    auto first = HoldFile(file, error);
    ASSERT_NE(first, nullptr) << error.message();
    EXPECT_TRUE(fs::exists(file));

    // Two holds of one process exclude each other as two processes do.
    EXPECT_EQ(HoldFile(file, error), nullptr);
    EXPECT_EQ(error, std::errc::device_or_resource_busy) << error.message();

    // Dropping the hold deletes the file and frees the path for the next HoldFile.
    first.reset();
    EXPECT_FALSE(fs::exists(file));
    auto again = HoldFile(file, error);
    EXPECT_NE(again, nullptr) << error.message();
}

TEST(FileHoldTest, AFileThatCannotBeMadeIsAnErrorOfItsOwn) {
    test::TempDir dir;
    std::error_code error;
    // The parent folder does not exist, so the file cannot be created.
    EXPECT_EQ(HoldFile(dir / "missing" / "work.lock", error), nullptr);
    EXPECT_TRUE(error);
    EXPECT_NE(error, std::errc::device_or_resource_busy);
}

}  // namespace
}  // namespace quorvane::os
