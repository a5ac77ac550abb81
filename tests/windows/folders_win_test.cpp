#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/file_replace.h"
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
        EXPECT_EQ(error.path(), ToOsPath(missing));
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
// user's VirtualStore; our programs save there too. Elsewhere our programs
// have a store of their own, which keeps the drive, so a suite installed
// outside Program Files needs no folder that users may write either.
TEST(FoldersWinTest, EachProgramFolderHasAStoreWhereTheUsersSavesGo) {
    const fs::path local = SpecialFolder(CSIDL_LOCAL_APPDATA);
    const fs::path store = local / L"VirtualStore";
    const fs::path own = local / L"Quorvane" / L"Store";
    const fs::path x86 = SpecialFolder(CSIDL_PROGRAM_FILESX86);
    std::wstring shouted = (x86 / L"Quorvane").native();
    CharUpperW(shouted.data());
    const fs::path extra = fs::path(x86.native() + L" Extra") / L"Quorvane";
    const struct {
        fs::path folder;
        bool virtualized;
        fs::path ownStore{};
    } cases[] = {
        {x86 / L"Quorvane" / L"timekeep", true},
        {fs::path(SpecialFolder(CSIDL_PROGRAM_FILES)) / L"Quorvane", true},
        {fs::path(SpecialFolder(CSIDL_WINDOWS)) / L"Quorvane", true},
        {shouted, true},
        {x86, true},
        {extra, false, own / L"C" / extra.relative_path()},
        {L"C:\\Quorvane\\timekeep", false, own / L"C\\Quorvane\\timekeep"},
        {L"D:\\Quorvane\\dustbane", false, own / L"D\\Quorvane\\dustbane"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FromOsPath(c.folder));
        const std::optional<fs::path> copy = VirtualStoreCopy(c.folder);
        ASSERT_EQ(copy.has_value(), c.virtualized);
        const fs::path saveStore = c.virtualized ? store / c.folder.relative_path() : c.ownStore;
        if (copy) {
            EXPECT_EQ(*copy, saveStore);
        }
        EXPECT_EQ(SaveStore(c.folder), saveStore);
    }
}

// A suite folder made below Program Files for one test, removed with its
// store copy afterwards (the prefix runs with full rights, so it can be).
class ProgramFilesFolder {
public:
    explicit ProgramFilesFolder(const std::wstring& name)
        : path_(fs::path(SpecialFolder(CSIDL_PROGRAM_FILESX86)) / name),
          store_(fs::path(SpecialFolder(CSIDL_LOCAL_APPDATA)) / L"VirtualStore" /
                 path_.relative_path()) {
        fs::create_directories(path_ / L"timekeep");
    }
    ~ProgramFilesFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
        fs::remove_all(store_, ignored);
    }
    ProgramFilesFolder(const ProgramFilesFolder&) = delete;
    ProgramFilesFolder& operator=(const ProgramFilesFolder&) = delete;

    const fs::path& path() const { return path_; }
    const fs::path& store() const { return store_; }

private:
    fs::path path_;
    fs::path store_;
};

std::wstring ShortPath(const fs::path& path) {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    EXPECT_GT(length, 0u);
    EXPECT_LT(length, DWORD{MAX_PATH});
    return buffer;
}

// A program folder named outside code page 1251, reached by its long name or
// by the short one a Run value may hold, from any working folder: its store
// is the one Windows uses, named in full, and saves reach it.
TEST(FoldersWinTest, TheStoreOfAFolderNamedOutsideTheCodePageIsFoundByAnyOfItsNames) {
    const ProgramFilesFolder suite(L"Quorvane Donn\u00E9es");
    const fs::path folder = suite.path() / L"timekeep";
    const fs::path expected = suite.store() / L"timekeep";
    const std::wstring shortFolder = ShortPath(folder);
    ASSERT_NE(shortFolder, folder.native());
    test::TempDir elsewhere;
    test::CurrentDirGuard restore(elsewhere.path());

    for (const fs::path& reached : {folder, fs::path(shortFolder)}) {
        SCOPED_TRACE(FromOsPath(reached));
        const std::optional<fs::path> copy = VirtualStoreCopy(reached);
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(*copy, expected);
        EXPECT_EQ(SaveStore(reached), expected);
        const FolderView view{reached, SaveStore(reached), [](const fs::path&) { return false; }};
        SaveLines(view.savePath("rules.sg"), {"saved"});
        EXPECT_EQ(test::ReadBytes(expected / L"rules.sg"), "saved\r\n");
        fs::remove(expected / L"rules.sg");
    }
}

// The suite's modules write server.lst and proxy.def into the suite folder,
// which for a standard user puts them in the store copy: they are read
// there, by the full path or the programs' "..\" one; elsewhere, and where
// the store holds no copy, the path given is read.
TEST(FoldersWinTest, SharedSuiteFilesAreReadFromTheStoreCopyWhereItHoldsThem) {
    const ProgramFilesFolder suite(L"Quorvane Shared");
    const fs::path serverList = suite.path() / L"server.lst";
    test::WriteBytes(suite.path() / L"server.lst", "real");
    test::WriteBytes(suite.path() / L"proxy.def", "real");
    EXPECT_EQ(SharedFileReadPath(serverList), serverList);

    fs::create_directories(suite.store());
    test::WriteBytes(suite.store() / L"server.lst", "store");
    test::WriteBytes(suite.store() / L"proxy.def", "store");
    EXPECT_EQ(ReadWholeFile(SharedFileReadPath(serverList)), "store");
    {
        test::CurrentDirGuard inProgramFolder(suite.path() / L"timekeep");
        EXPECT_EQ(ReadWholeFile(SharedFileReadPath("..\\proxy.def")), "store");
    }

    test::TempDir plain;
    test::WriteBytes(plain.path() / L"server.lst", "plain");
    const fs::path plainList = plain.path() / L"server.lst";
    EXPECT_EQ(SharedFileReadPath(plainList), plainList);
}

// The user's VirtualStore copy of a program folder is longer than the folder
// by the store's own path: the merged view, saves, reads and replaces work
// past 260 characters.
TEST(FoldersWinTest, FilesPastTheClassicPathLimitAreSavedReadAndReplaced) {
    test::TempDir temp;
    const fs::path real = temp.path() / L"real";
    const fs::path store = temp.path() / std::wstring(120, L's') / std::wstring(120, L't');
    fs::create_directories(real);
    const FolderView view{real, store, [](const fs::path&) { return false; }};

    const fs::path report = view.savePath("reports\\undelivered\\" + std::string(20, 'r'));
    ASSERT_GT(report.native().size(), 300u);
    const auto beside = [&](const wchar_t* tail) { return fs::path(report.native() + tail); };
    SaveLines(report, {"report"});
    EXPECT_EQ(view.readPath("reports\\undelivered\\" + std::string(20, 'r')), report);
    EXPECT_EQ(ReadWholeFile(report), "report\r\n");

    CopyFileReplacing(report, beside(L".copy"));
    MoveFileReplacing(beside(L".copy"), beside(L".moved"));
    EXPECT_EQ(ReadWholeFile(beside(L".moved")), "report\r\n");
    EXPECT_FALSE(PathExists(beside(L".copy")));
}

// A folder named outside code page 1251 is given by a form that still leads
// there, never by a name with "?" in it.
TEST(FoldersWinTest, AFolderNamedOutsideTheCodePageIsGivenByAFormThatLeadsThere) {
    test::TempDir temp;
    const fs::path folder = temp.path() / L"Donn\u00E9es";
    fs::create_directory(folder);
    test::WriteBytes(folder / L"inside.txt", "x");

    test::CurrentDirGuard restore(folder);
    const std::string text = CurrentDir();
    EXPECT_EQ(text.find('?'), std::string::npos) << text;
    EXPECT_EQ(ReadWholeFile(ToOsPath(text + "\\inside.txt")), "x");
    SetCurrentDir(FromOsPath(temp.path()));
    SetCurrentDir(text);
    EXPECT_EQ(ReadWholeFile("inside.txt"), "x");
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
