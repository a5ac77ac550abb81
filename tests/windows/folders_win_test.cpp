#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/folder_view.h"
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

std::wstring SpecialFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    EXPECT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)));
    return path;
}

// Where Windows keeps what a folder under Program Files or the Windows
// folder refuses the 32-bit modules: the same path below the drive, in the
// user's VirtualStore. Other folders have no store.
TEST(FoldersWinTest, FoldersWindowsVirtualizesHaveAStoreCopyBelowTheDrive) {
    const fs::path store = fs::path(SpecialFolder(CSIDL_LOCAL_APPDATA)) / L"VirtualStore";
    const fs::path x86 = SpecialFolder(CSIDL_PROGRAM_FILESX86);
    std::wstring shouted = (x86 / L"Quorvane").native();
    CharUpperW(shouted.data());
    const struct {
        fs::path folder;
        bool virtualized;
    } cases[] = {
        {x86 / L"Quorvane" / L"timekeep", true},
        {fs::path(SpecialFolder(CSIDL_PROGRAM_FILES)) / L"Quorvane", true},
        {fs::path(SpecialFolder(CSIDL_WINDOWS)) / L"Quorvane", true},
        {shouted, true},
        {x86, true},
        {fs::path(x86.native() + L" Extra") / L"Quorvane", false},
        {fs::temp_directory_path() / L"Quorvane", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FromOsPath(c.folder));
        const std::optional<fs::path> copy = VirtualStoreCopy(c.folder);
        ASSERT_EQ(copy.has_value(), c.virtualized);
        if (c.virtualized) {
            EXPECT_EQ(*copy, store / c.folder.relative_path());
            EXPECT_EQ(VirtualStoreCopyText(c.folder), FromOsPath(*copy));
        } else {
            EXPECT_EQ(VirtualStoreCopyText(c.folder), "");
        }
    }
}

// A folder named outside code page 1251 is given by a form that still leads
// there, never by a name with "?" in it.
TEST(FoldersWinTest, AFolderNamedOutsideTheCodePageIsGivenByAFormThatLeadsThere) {
    test::TempDir temp;
    const fs::path folder = temp.path() / L"Donn\u00E9es";
    fs::create_directory(folder);
    test::WriteBytes(folder / L"inside.txt", "x");

    const std::string text = FolderText(folder);
    EXPECT_EQ(text.find('?'), std::string::npos) << text;
    EXPECT_EQ(ReadWholeFile(text + "\\inside.txt"), "x");
    test::CurrentDirGuard restore(temp.path());
    SetCurrentDir(text);
    EXPECT_EQ(ReadWholeFile("inside.txt"), "x");
    EXPECT_EQ(CurrentDir().find('?'), std::string::npos);
}

// The program's folder is made current by its own name.
TEST(FoldersWinTest, TheProgramFolderIsMadeCurrentByItsOwnName) {
    test::TempDir temp;
    test::CurrentDirGuard restore(temp.path());
    MakeProgramDirCurrent();
    EXPECT_EQ(fs::current_path(), ProgramDirPath());
    EXPECT_TRUE(fs::exists(L"platform_win_tests.exe"));
}

}  // namespace
}  // namespace quorvane::platform
