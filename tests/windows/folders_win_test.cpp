#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/folders.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "support/test_support.h"

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;

void ExpectFolder(const std::string& dir) {
    SCOPED_TRACE(dir);
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), '\\');
    EXPECT_TRUE(ToOsPath(dir).is_absolute());
    EXPECT_TRUE(fs::is_directory(ToOsPath(dir)));
}

TEST(FoldersWinTest, SystemFoldersAreFound) {
    // The system directory of the 32-bit modules: a 64-bit build gives the
    // WOW64 one, not its own.
    ExpectFolder(SystemDir());
    wchar_t ownSystem[MAX_PATH] = {};
    ASSERT_NE(GetSystemDirectoryW(ownSystem, MAX_PATH), 0u);
    if constexpr (sizeof(void*) == 8) {
        wchar_t wow64[MAX_PATH] = {};
        ASSERT_NE(GetSystemWow64DirectoryW(wow64, MAX_PATH), 0u);
        EXPECT_EQ(SystemDir(), FromOsPath(fs::path(wow64)));
        EXPECT_NE(SystemDir(), FromOsPath(fs::path(ownSystem)));
    } else {
        EXPECT_EQ(SystemDir(), FromOsPath(fs::path(ownSystem)));
    }

    ExpectFolder(CommonAppDataDir());
    // Shared by all users: not below this user's own profile.
    wchar_t profile[MAX_PATH] = {};
    ASSERT_NE(GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH), 0u);
    const std::string common = CommonAppDataDir() + "\\";
    const std::string own = FromOsPath(fs::path(profile)) + "\\";
    EXPECT_NE(common.rfind(own, 0), 0u) << common << " is inside " << own;

    ExpectFolder(ProgramDir());
    EXPECT_TRUE(fs::exists(ToOsPath(ProgramDir() + "\\platform_win_tests.exe")));
}

TEST(FoldersWinTest, CurrentFolderIsSetAndReadInCodePage1251) {
    test::TempDir temp;
    const std::string dir =
        FromOsPath(temp.path()) + "\\\xCF\xF0\xEE\xE5\xEA\xF2\xFB";  // "Проекты"
    fs::create_directory(ToOsPath(dir));
    test::CurrentDirGuard restore(temp.path());

    SetCurrentDir(dir);
    EXPECT_EQ(CurrentDir(), dir);
    test::WriteBytes("relative.txt", "x");
    EXPECT_TRUE(fs::exists(ToOsPath(dir + "\\relative.txt")));

    const std::string missing = dir + "\\missing";
    try {
        SetCurrentDir(missing);
        ADD_FAILURE() << "changed to a missing folder";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), missing);
    }
    EXPECT_EQ(CurrentDir(), dir);

    // A drive's root keeps its separator: "C:" would mean the drive's
    // current folder.
    const std::string root = SystemDir().substr(0, 3);
    SetCurrentDir(root);
    EXPECT_EQ(CurrentDir(), root);
}

}  // namespace
}  // namespace quorvane::platform
