#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "platform/file_replace.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "shared/os_calls.h"
#include "support/test_support.h"

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(FromOsPath(entry.path().filename()));
    }
    return names;
}

// The data file of an update ("morvatel.dll" in the system folder) and the
// new copy that replaces it; Russian names go through the wide calls.
class FileReplaceWinTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(temp_.path() / "system");
        fs::create_directory(temp_.path() / "work");
        target_ = temp_.path() / "system" / ToOsPath("\xE1\xE0\xE7\xE0.dll");       // "база"
        source_ = temp_.path() / "work" / ToOsPath("\xED\xEE\xE2\xE0\xFF.upd");  // "новая"
        test::WriteBytes(target_, "old contents");
        test::WriteBytes(source_, std::string("new\0contents\r\n", 14));
    }

    std::string Read(const fs::path& path) const { return test::ReadBytes(path); }

    test::TempDir temp_;
    fs::path target_;
    fs::path source_;
};

TEST_F(FileReplaceWinTest, MoveReplacesAnExistingTarget) {
    MoveFileReplacing(source_, target_);
    EXPECT_EQ(Read(target_), std::string("new\0contents\r\n", 14));
    EXPECT_FALSE(fs::exists(source_));
}

TEST_F(FileReplaceWinTest, CopyReplacesAnExistingTargetAndLeavesNoTemporary) {
    // A read-only source still installs.
    SetFileAttributesW(source_.c_str(), FILE_ATTRIBUTE_READONLY);
    CopyFileReplacing(source_, target_);
    EXPECT_EQ(Read(target_), std::string("new\0contents\r\n", 14));
    EXPECT_EQ(Read(source_), std::string("new\0contents\r\n", 14));
    EXPECT_EQ(Names(temp_.path() / "system"), std::set<std::string>{"\xE1\xE0\xE7\xE0.dll"});
    SetFileAttributesW(source_.c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A module that has the file open (or loaded) without FILE_SHARE_DELETE
// keeps it: the replace fails, says so, and the old file stays whole.
TEST_F(FileReplaceWinTest, TargetHeldOpenIsNotReplaced) {
    const std::function<void()> replaces[] = {
        [this] { MoveFileReplacing(source_, target_); },
        [this] { CopyFileReplacing(source_, target_); },
    };
    const DWORD shareModes[] = {0, FILE_SHARE_READ, FILE_SHARE_READ | FILE_SHARE_WRITE};
    for (const auto& replace : replaces) {
        for (const DWORD share : shareModes) {
            SCOPED_TRACE(testing::Message() << "share mode " << share);
            const HANDLE held = CreateFileW(target_.c_str(), GENERIC_READ, share, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            try {
                replace();
                ADD_FAILURE() << "replaced a file held open";
            } catch (const FileError& error) {
                EXPECT_EQ(error.path(), target_);
            }
            CloseHandle(held);
            EXPECT_EQ(Read(target_), "old contents");
            EXPECT_EQ(Read(source_), std::string("new\0contents\r\n", 14));
            EXPECT_EQ(Names(temp_.path() / "system"),
                      std::set<std::string>{"\xE1\xE0\xE7\xE0.dll"});
        }
    }
}

// A scanner, an indexer or an editor holds a fresh file for a moment: a save
// waits for it; a hold that does not end fails the save, names the file and
// leaves the old file whole. (Sharing is per open handle, so a handle of
// this process holds the file as another program's would.)
TEST_F(FileReplaceWinTest, ASaveWaitsForAShortHoldAndFailsCleanlyOnALongOne) {
    const auto hold = [this] {
        return CreateFileW(target_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const struct {
        const char* what;
        std::function<void()> save;
        std::string saved;
    } saves[] = {
        {"whole-file save", [this] { SaveLines(target_, {"saved"}); }, "saved\r\n"},
        {"copy", [this] { CopyFileReplacing(source_, target_); }, Read(source_)},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.what);
        test::WriteBytes(target_, "old contents");
        const HANDLE held = hold();
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        std::thread release([held] {
            Sleep(200);
            CloseHandle(held);
        });
        EXPECT_NO_THROW(save.save());
        release.join();
        EXPECT_EQ(Read(target_), save.saved);

        test::WriteBytes(target_, "old contents");
        const HANDLE kept = hold();
        ASSERT_NE(kept, INVALID_HANDLE_VALUE);
        try {
            save.save();
            ADD_FAILURE() << "replaced a file held open";
        } catch (const FileError& error) {
            EXPECT_EQ(error.path(), target_);
        }
        CloseHandle(kept);
        EXPECT_EQ(Read(target_), "old contents");
        EXPECT_EQ(Names(temp_.path() / "system"), std::set<std::string>{"\xE1\xE0\xE7\xE0.dll"});
    }
}

// A read meets the same holds as a save, and waits for a short one the same
// way, before the file counts as unreadable (and is then kept from saves
// for the whole run).
TEST_F(FileReplaceWinTest, AReadWaitsForAShortHoldAndFailsOnALongOne) {
    const auto hold = [this] {
        return CreateFileW(target_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const HANDLE held = hold();
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread release([held] {
        Sleep(200);
        CloseHandle(held);
    });
    std::string read;
    EXPECT_NO_THROW(read = ReadWholeFile(target_));
    release.join();
    EXPECT_EQ(read, "old contents");

    const HANDLE kept = hold();
    ASSERT_NE(kept, INVALID_HANDLE_VALUE);
    const DWORD start = GetTickCount();
    try {
        ReadWholeFile(target_);
        ADD_FAILURE() << "read a file held open";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), target_);
    }
    EXPECT_GE(GetTickCount() - start, 900u);
    CloseHandle(kept);
}

TEST_F(FileReplaceWinTest, MissingSourceLeavesTheTargetAlone) {
    const fs::path missing = temp_.path() / "work" / "missing.upd";
    EXPECT_THROW(MoveFileReplacing(missing, target_), FileError);
    EXPECT_THROW(CopyFileReplacing(missing, target_), FileError);
    EXPECT_EQ(Read(target_), "old contents");
    EXPECT_EQ(Names(temp_.path() / "system"), std::set<std::string>{"\xE1\xE0\xE7\xE0.dll"});
}

// Past the classic limit the plain calls fail on Windows (wine has no such
// limit, so the form itself is checked): a long path is given in full with
// the prefix that lifts the limit, whatever form it came in; a short one is
// left as it is, and so is one that already has the prefix.
TEST(ReachablePathTest, APathPastTheClassicLimitGetsItsLongForm) {
    const std::wstring deep = L"\\" + std::wstring(140, L'a') + L"\\" + std::wstring(140, L'b');
    const std::wstring current = fs::current_path().native();
    const struct {
        std::wstring given;
        std::wstring reachable;
    } cases[] = {
        {L"C:\\short\\file.txt", L"C:\\short\\file.txt"},
        {L"C:\\x" + deep, L"\\\\?\\C:\\x" + deep},
        {L"C:\\x\\..\\y" + deep, L"\\\\?\\C:\\y" + deep},
        {L"C:/x" + deep, L"\\\\?\\C:\\x" + deep},
        {L"rel" + deep, L"\\\\?\\" + current + L"\\rel" + deep},
        {L"\\\\server\\share" + deep, L"\\\\?\\UNC\\server\\share" + deep},
        {L"\\\\?\\C:\\x" + deep, L"\\\\?\\C:\\x" + deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(FromOsPath(c.given));
        EXPECT_EQ(os::ReachablePath(c.given).native(), c.reachable);
    }
}

}  // namespace
}  // namespace quorvane::platform
