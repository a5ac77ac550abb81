// The sweep and junctions: the reparse-point attribute is what keeps it out.
#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "dustbane/core/sweep.h"
#include "platform/folder_view.h"
#include "suite_fixture.h"
#include "support/servers.h"

namespace quorvane::dustbane {
namespace {

namespace fs = std::filesystem;
using quorvane::test::CurrentDirGuard;
using quorvane::test::SuiteFixture;

struct QuietView : SweepView {
    void ShowCounts(std::uint64_t, std::uint64_t) override {}
    void ShowGauge(int) override {}
    void ProcessEvents() override {}
};

bool IsLink(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The mount-point form of REPARSE_DATA_BUFFER, which the MinGW headers lack.
struct MountPointData {
    DWORD tag;
    WORD dataLength;
    WORD reserved;
    WORD substituteOffset;
    WORD substituteLength;
    WORD printOffset;
    WORD printLength;
    wchar_t names[1024];
};

bool SetJunction(const fs::path& link, const fs::path& target) {
    const std::wstring substitute = L"\\??\\" + target.native();
    const std::wstring& print = target.native();
    MountPointData data{};
    data.tag = IO_REPARSE_TAG_MOUNT_POINT;
    data.substituteLength = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    data.printOffset = static_cast<WORD>(data.substituteLength + sizeof(wchar_t));
    data.printLength = static_cast<WORD>(print.size() * sizeof(wchar_t));
    std::memcpy(data.names, substitute.c_str(), data.substituteLength);
    std::memcpy(data.names + substitute.size() + 1, print.c_str(), data.printLength);
    data.dataLength =
        static_cast<WORD>(4 * sizeof(WORD) + data.printOffset + data.printLength + sizeof(wchar_t));
    const HANDLE handle =
        CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD returned = 0;
    const bool set = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, &data, data.dataLength + 8,
                                     nullptr, 0, &returned, nullptr);
    CloseHandle(handle);
    return set;
}

// A junction from link to target. Wine cannot make one, but it shows a Linux
// symbolic link to a folder with the reparse-point attribute, as Windows
// shows a junction; there the link is made on the Linux side. Returns true
// for a junction of the system's own, which can be removed as a link (wine
// refuses to remove a Linux link to a folder at all).
bool MakeJunction(const fs::path& link, const fs::path& target) {
    fs::create_directory(link);
    if (SetJunction(link, target)) {
        return true;
    }
    fs::remove(link);
    test::ServerProcess ln({"/bin/ln", "-s", target.string(), link.string()}, false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!IsLink(link) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(IsLink(link)) << "no junction at " << link.string();
    return false;
}

TEST(SweepWinTest, NeverEntersAJunctionAndRemovesItAsALink) {
    SuiteFixture suite;
    const fs::path s = suite.suite();
    const fs::path precious = suite.outside() / "precious.txt";
    test::WriteBytes(precious, "keep");
    fs::create_directories(suite.outside() / "sub");
    test::WriteBytes(suite.outside() / "sub" / "more.txt", "keep");
    test::WriteBytes(suite.outside() / "list.lst", "keep");

    const fs::path link = suite.AddFolder("Vostrel\\hist") / "link-to-folder";
    const bool removable = MakeJunction(link, suite.outside());
    // A module folder that is itself a junction is not cleaned through.
    MakeJunction(s / "ziffrane", suite.outside());

    CurrentDirGuard cwd(suite.cleaner());
    QuietView view;
    Sweep sweep(fs::current_path(), view);
    ASSERT_EQ(sweep.Run(), SweepResult::Finished);

    EXPECT_TRUE(sweep.FileList().empty());
    EXPECT_EQ(sweep.DirList(), std::vector<OsPath>{link.native()});
    EXPECT_EQ(test::ReadBytes(precious), "keep");
    EXPECT_TRUE(fs::exists(suite.outside() / "sub" / "more.txt"));
    EXPECT_TRUE(fs::exists(suite.outside() / "list.lst"));
    if (removable) {
        EXPECT_EQ(GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

// After the walk, a walked folder is moved away and a junction to a copy of
// it put in its place (wine: a Linux link to a folder, which it shows as a
// junction). A folder the sweep holds from its walk cannot be moved at all;
// one it does not hold (none here, past the bound of held folders) is
// reached again for the deletes, without following a reparse point and
// checked against the walk's ids, so nothing is deleted through the
// junction, whether it replaced a mask's own folder (opened by its full
// name) or one below it (opened through its parent).
TEST(SweepWinTest, AFolderSwappedForAJunctionAfterTheWalkLeadsNoDeleteOutside) {
    struct SwappingView : SweepView {
        int gauges = 0;
        std::function<void()> afterTheWalk;
        void ShowCounts(std::uint64_t, std::uint64_t) override {}
        void ShowGauge(int) override { ++gauges; }
        void ProcessEvents() override {
            // The walk has set the gauge once for each of the 45 masks.
            if (gauges >= 45 && afterTheWalk) {
                std::exchange(afterTheWalk, nullptr)();
            }
        }
    };
    for (const bool held : {false, true}) {
        for (const std::string swapped : {"caldrune\\tmp", "caldrune\\tmp\\sub"}) {
            SCOPED_TRACE(swapped + (held ? ", held" : ", not held"));
            SuiteFixture suite;
            const fs::path s = suite.suite();
            // Deleted first, before the swap, from another mask's folder.
            const fs::path first = suite.AddFile("caldrune\\Download\\a.txt");
            const fs::path deep = suite.AddFile("caldrune\\tmp\\sub\\deep\\b.txt");
            const fs::path target = suite.outside() / "target";

            CurrentDirGuard cwd(suite.cleaner());
            SwappingView view;
            bool swappedIn = false;
            view.afterTheWalk = [&] {
                // A held folder may refuse even to be read without sharing
                // the right to delete, as the copy does not.
                std::error_code refused;
                fs::copy(s / swapped, target, fs::copy_options::recursive, refused);
                if (!refused) {
                    fs::rename(s / swapped, suite.outside() / "moved", refused);
                }
                if (!refused) {
                    MakeJunction(s / swapped, target);
                    swappedIn = true;
                }
            };
            Sweep sweep(fs::current_path(), view, std::chrono::nanoseconds(0));
            if (!held) {
                sweep.HoldAtMost(0);
            }
            ASSERT_EQ(sweep.Run(), SweepResult::Finished);

            EXPECT_EQ(sweep.FileCount(), 2u);
            EXPECT_FALSE(fs::exists(first));
            if (held) {
                // Still in place, so emptied: only sub stays, which held
                // deep when its own turn came.
                ASSERT_FALSE(swappedIn);
                EXPECT_EQ(sweep.LeftCount(), 1u);
                EXPECT_FALSE(fs::exists(deep));
                EXPECT_FALSE(fs::exists(deep.parent_path()));
                continue;
            }
            ASSERT_TRUE(swappedIn);
            EXPECT_EQ(sweep.LeftCount(), 3u) << "b.txt, sub and sub\\deep";
            const fs::path inTarget = swapped == "caldrune\\tmp"
                                          ? target / "sub" / "deep" / "b.txt"
                                          : target / "deep" / "b.txt";
            EXPECT_TRUE(fs::exists(inTarget));
            EXPECT_TRUE(IsLink(s / swapped)) << "the junction stays";
        }
    }
}

// The modules' leftovers in the user's VirtualStore lie deeper than the
// suite by the store's own path, often past 260 characters: they are found,
// counted and removed all the same.
TEST(SweepWinTest, ReachesWhatLiesPastTheClassicPathLimit) {
    SuiteFixture suite;
    const std::string folder = "Pandrik\\competit\\" + std::string(200, 'd') + ".dir";
    const fs::path file = suite.AddFile(folder + "\\" + std::string(60, 'x') + ".tmp", 5);
    ASSERT_GT(fs::absolute(file).native().size(), 300u);

    CurrentDirGuard cwd(suite.cleaner());
    QuietView view;
    Sweep sweep(fs::current_path(), view);
    ASSERT_EQ(sweep.Run(), SweepResult::Finished);

    EXPECT_EQ(sweep.FileCount(), 1u);
    EXPECT_EQ(sweep.TotalSize(), 5u);
    EXPECT_EQ(sweep.UnreadableFolders(), 0u);
    EXPECT_EQ(sweep.LeftCount(), 0u);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(suite.suite() / folder));
}

// A suite folder under Program Files, with this user's VirtualStore copy of
// it, both removed again at the end.
class ProgramFilesSuite : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t x86[MAX_PATH] = {};
        ASSERT_TRUE(SUCCEEDED(
            SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILESX86, nullptr, SHGFP_TYPE_CURRENT, x86)));
        suite = fs::path(x86) / (L"QuorvaneTest-" + std::to_wstring(GetCurrentProcessId()));
        const std::optional<fs::path> copy = platform::VirtualStoreCopy(suite);
        ASSERT_TRUE(copy.has_value());
        store = *copy;
        fs::create_directories(suite / L"dustbane");
    }
    void TearDown() override {
        std::error_code ignored;
        for (const fs::path& folder : {suite, store}) {
            if (!folder.empty()) {
                // A read-only file would stay behind.
                for (fs::recursive_directory_iterator it(folder, ignored), end;
                     !ignored && it != end; it.increment(ignored)) {
                    SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
                }
                fs::remove_all(folder, ignored);
            }
        }
    }
    static void Plant(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        test::WriteBytes(file, bytes);
    }

    fs::path suite;
    fs::path store;
};

// What the folder refused the 32-bit modules lies in this user's
// VirtualStore copy of it. Both are swept, each file listed where it lies,
// and the lists go where the cleaner's view of its own folder keeps them.
TEST_F(ProgramFilesSuite, ASuiteUnderProgramFilesIsSweptWithItsStoreCopy) {
    Plant(suite / L"Pandrik" / L"a.lst", "12");
    Plant(suite / L"Pandrik" / L"project.pdq", "keep");
    Plant(store / L"Pandrik" / L"b.lst", "345");
    Plant(store / L"Pandrik" / L"competit" / L"c.txt", "6789");
    Plant(store / L"Pandrik" / L"own.pdq", "keep");

    CurrentDirGuard cwd(suite / L"dustbane");
    QuietView view;
    Sweep sweep(fs::current_path(), view);
    ASSERT_EQ(sweep.Run(), SweepResult::Finished);

    EXPECT_EQ(sweep.FileCount(), 3u);
    EXPECT_EQ(sweep.TotalSize(), 9u);
    EXPECT_EQ(sweep.LeftCount(), 0u);
    const std::vector<OsPath> files = sweep.FileList();
    for (const fs::path& gone : {suite / L"Pandrik" / L"a.lst", store / L"Pandrik" / L"b.lst",
                                 store / L"Pandrik" / L"competit" / L"c.txt"}) {
        EXPECT_NE(std::find(files.begin(), files.end(), gone.native()), files.end())
            << gone.string();
        EXPECT_FALSE(fs::exists(gone)) << gone.string();
    }
    EXPECT_EQ(test::ReadBytes(suite / L"Pandrik" / L"project.pdq"), "keep");
    EXPECT_EQ(test::ReadBytes(store / L"Pandrik" / L"own.pdq"), "keep");
    EXPECT_TRUE(fs::is_directory(store / L"Pandrik" / L"competit"));
    // This test runs with every right, so the lists are saved in the folder.
    const std::string saved = test::ReadBytes(suite / L"dustbane" / L"files.txt");
    EXPECT_NE(saved.find(OsPathText((store / L"Pandrik" / L"b.lst").native())), std::string::npos)
        << saved;
}

// A file of the real folder that may not be deleted (read-only here: the
// refusal wine can show) stays and is counted as left, while the store
// copy's leftovers go; the sweep ends as finished, so the window shows the
// count beside the totals and no box.
TEST_F(ProgramFilesSuite, WhatTheRealFolderRefusesStaysAndIsCountedWhileTheStoreCopyGoes) {
    const fs::path refused = suite / L"hollumbe" / L"tempxls" / L"in-use.xls";
    Plant(refused, "12");
    ASSERT_TRUE(SetFileAttributesW(refused.c_str(), FILE_ATTRIBUTE_READONLY));
    const fs::path leftover = store / L"hollumbe" / L"tempxls" / L"old.xls";
    Plant(leftover, "345");

    CurrentDirGuard cwd(suite / L"dustbane");
    QuietView view;
    Sweep sweep(fs::current_path(), view);
    ASSERT_EQ(sweep.Run(), SweepResult::Finished);

    EXPECT_EQ(sweep.FileCount(), 2u);
    EXPECT_EQ(sweep.LeftCount(), 1u);
    EXPECT_EQ(test::ReadBytes(refused), "12");
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::is_directory(store / L"hollumbe" / L"tempxls")) << "a mask's own folder stays";
}

}  // namespace
}  // namespace quorvane::dustbane
