/*
 * Checks how the suite's folders are found from the environment, from the running program and from
 * the current folder. Names are UTF-8 on disk and code page 1251 in the strings under test, so
 * both are spelled out as bytes.
 */
#include "platform/folders.h"

#include "shared/line_list.h"
#include "support/test_support.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace quorvane::platform {
namespace {

TEST(Folders, SuiteFoldersComeFromTheEnvironmentOrTheirDefaults) {
    {
        const test::EnvGuard appData("QUORVANE_COMMON_APPDATA", std::nullopt);
        // One variable is unset and the other empty; both must lead to the default.
        const test::EnvGuard system("QUORVANE_SYSTEM_DIR", "");
        EXPECT_EQ(CommonAppDataDir(), "/var/lib");
        EXPECT_EQ(SystemDir(), "/usr/local/lib/quorvane");
    }
    // The slash at the end must be gone from the result.
    const test::EnvGuard appData("QUORVANE_COMMON_APPDATA", "/srv/data/");
    const test::EnvGuard system("QUORVANE_SYSTEM_DIR", "/opt/\xD1\x81\xD0\xB8\xD1\x81");
    EXPECT_EQ(CommonAppDataDir(), "/srv/data");
    EXPECT_EQ(SystemDir(), "/opt/\xF1\xE8\xF1");  // code page 1251
}

TEST(Folders, ProgramDirIsTheFolderOfThisProgram) {
    char path[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", path, sizeof path - 1), 0);
    EXPECT_EQ(ProgramDir(), std::filesystem::path(path).parent_path().string());
}

TEST(Folders, CurrentDirIsReadAndSet) {
    test::TempDir dir;
    const std::filesystem::path previous = std::filesystem::current_path();
    const auto sub = dir / "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0";  // UTF-8 on disk
    std::filesystem::create_directory(sub);
    // The same five letters as in sub, now one byte each.
    SetCurrentDir(dir.str() + "/\xEF\xE0\xEF\xEA\xE0");
    EXPECT_EQ(std::filesystem::current_path(), sub);
    EXPECT_EQ(CurrentDir(), dir.str() + "/\xEF\xE0\xEF\xEA\xE0");
    EXPECT_THROW(SetCurrentDir((dir / "missing").string()), FileError);
    // The current folder belongs to the whole process, so it is put back for later tests.
    std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace quorvane::platform
