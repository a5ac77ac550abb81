#include "dustbane/core/sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <tuple>

#include "shared/line_list.h"
#include "suite_fixture.h"
#include "support/denied.h"

namespace quorvane::dustbane {
namespace {

namespace fs = std::filesystem;
using quorvane::test::CurrentDirGuard;
using quorvane::test::SuiteFixture;
using std::chrono::hours;

struct RecordingView : SweepView {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> counts;
    std::vector<int> gauge;
    int processed = 0;
    std::function<void()> onProcessEvents;

    void ShowCounts(std::uint64_t files, std::uint64_t size) override {
        counts.emplace_back(files, size);
    }
    void ShowGauge(int percent) override { gauge.push_back(percent); }
    void ProcessEvents() override {
        ++processed;
        if (onProcessEvents) {
            onProcessEvents();
        }
    }
};

std::vector<std::string> Strings(const std::vector<OsPath>& paths) {
    std::vector<std::string> out;
    for (const OsPath& path : paths) {
        out.push_back(fs::path(path).string());
    }
    return out;
}

class SweepTest : public ::testing::Test {
protected:
    SuiteFixture suite;
    RecordingView view;
};

TEST_F(SweepTest, FindsCountsDeletesAndSavesTheLists) {
    const fs::path s = suite.suite();
    // Module folders in another case than the masks name them.
    const fs::path progr = suite.AddFile("orbesque/job.progr", 1000);
    const fs::path nested = suite.AddFile("pandrik/COMPETIT/deep/inner/x.dat", 3145728);
    const fs::path noDot = suite.AddFile("pandrik/COMPETIT/NODOT", 7);
    const fs::path sg = suite.AddFile("pandrik/Rules.SG", 10);
    const fs::path html = suite.AddFile("ziffrane/\xD0\xB0\xD0\xB1.html", 20);  // UTF-8 name
    // What the masks do not name stays.
    const fs::path keep1 = suite.AddFile("orbesque/settings.ini");
    const fs::path keep2 = suite.AddFile("vostrel/data.db");
    const fs::path keep3 = suite.AddFile("unknown/tempxls/a.txt");
    const fs::path keep4 = suite.AddFile("dustbane/dustbane.ini");
    WriteWholeFileAtomically((suite.cleaner() / "files.txt").string(), "old\r\n");

    CurrentDirGuard cwd(suite.cleaner());
    Sweep sweep(fs::current_path(), view, hours(1));
    ASSERT_EQ(sweep.Run(), SweepResult::Finished);

    EXPECT_EQ(sweep.FileCount(), 5u);
    EXPECT_EQ(sweep.TotalSize(), 1000u + 3145728u + 7u + 10u + 20u);
    // Refreshed at the end even though the interval never passed.
    ASSERT_FALSE(view.counts.empty());
    EXPECT_EQ(view.counts.back(), std::make_pair(sweep.FileCount(), sweep.TotalSize()));

    for (const fs::path& gone : {progr, nested, noDot, sg, html}) {
        EXPECT_FALSE(fs::exists(gone)) << gone;
    }
    for (const fs::path& kept : {keep1, keep2, keep3, keep4}) {
        EXPECT_TRUE(fs::exists(kept)) << kept;
    }
    // Parents are removed before their sub-folders: "deep" still holds
    // "inner" when its turn comes, so only "inner" goes this time.
    EXPECT_TRUE(fs::exists(s / "pandrik/COMPETIT/deep"));
    EXPECT_FALSE(fs::exists(s / "pandrik/COMPETIT/deep/inner"));
    EXPECT_TRUE(fs::exists(s / "pandrik/COMPETIT"));  // a mask's own folder is never removed
    EXPECT_EQ(sweep.LeftCount(), 1u) << "\"deep\" is left, and counted";
    EXPECT_EQ(sweep.UnreadableFolders(), 0u);

    const std::vector<std::string> files = {
        (s / "orbesque/job.progr").string(),
        (s / "pandrik/Rules.SG").string(),
        (s / "pandrik/COMPETIT/deep/inner/x.dat").string(),
        (s / "pandrik/COMPETIT/NODOT").string(),
        (s / "ziffrane/\xD0\xB0\xD0\xB1.html").string(),
    };
    EXPECT_EQ(Strings(sweep.FileList()), files);
    const std::vector<std::string> dirs = {(s / "pandrik/COMPETIT/deep").string(),
                                           (s / "pandrik/COMPETIT/deep/inner").string()};
    EXPECT_EQ(Strings(sweep.DirList()), dirs);

    // The lists hold code page 1251 text; the Cyrillic name converts.
    std::vector<std::string> filesCp1251 = files;
    filesCp1251[4] = (s / "ziffrane").string() + "/\xE0\xE1.html";
    EXPECT_EQ(suite.ReadList("files.txt"), filesCp1251);
    EXPECT_EQ(suite.ReadList("dir.txt"), dirs);
}

// A chain of folders whose full names outgrow the system's limit: walked and
// emptied, as each folder is opened relative to its parent.
TEST_F(SweepTest, AChainDeeperThanThePathLimit) {
    if (quorvane::test::UnderWine()) {
        GTEST_SKIP() << "wine's file system knows no path limit";
    }
    suite.AddTooDeepChain("pandrik/competit");
    const fs::path other = suite.AddFile("ziffrane/a.urls");
    CurrentDirGuard cwd(suite.cleaner());
    Sweep sweep(fs::current_path(), view, hours(1));
    ASSERT_EQ(sweep.Run(), SweepResult::Finished);

    EXPECT_FALSE(fs::exists(other)) << "the rest of the sweep goes on";
    EXPECT_GE(sweep.DirList().size(), 2u);
    // The file at the end is deleted, and with it gone the last folder; the
    // others each still hold the next.
    EXPECT_EQ(sweep.UnreadableFolders(), 0u);
    EXPECT_EQ(sweep.FileCount(), 2u);
    EXPECT_EQ(sweep.LeftCount(), sweep.DirList().size() - 1);
}

// Refusals the system really gives: a folder this user may not read, and a
// file in a folder that does not let it go.
TEST_F(SweepTest, WhatItMayNotReadOrDeleteIsCounted) {
    const fs::path kept = suite.AddFile("caldrune/tmp/locked/kept.tmp");
    suite.AddFile("caldrune/tmp/closed/unseen.tmp");
    const fs::path other = suite.AddFile("caldrune/tmp/gone.tmp");
    const fs::path locked = kept.parent_path();
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    struct Unlock {
        fs::path folder;
        ~Unlock() { fs::permissions(folder, fs::perms::owner_all); }
    } unlock{locked};
    test::ReadDenied closed(suite.suite() / "caldrune/tmp/closed");
    if (!closed.active()) {
        GTEST_SKIP() << "this system cannot refuse this process a folder";
    }
    CurrentDirGuard cwd(suite.cleaner());
    Sweep sweep(fs::current_path(), view, hours(1));
    ASSERT_EQ(sweep.Run(), SweepResult::Finished);

    EXPECT_FALSE(fs::exists(other));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(sweep.FileCount(), 2u);
    EXPECT_EQ(sweep.UnreadableFolders(), 1u);
    EXPECT_EQ(sweep.LeftCount(), 3u) << "kept.tmp, and the two folders that are not empty";
}

// A list long enough to be deleted on two threads: each file goes, what
// may not go is counted once whichever thread met it, and the lists are
// saved whole, in the order found (files.txt is longer than the buffer
// it is written from).
TEST_F(SweepTest, ALongListGoesWholeAndIsSavedInOrder) {
    std::vector<fs::path> files;
    for (int i = 0; i < 600; ++i) {
        files.push_back(
            suite.AddFile("caldrune/tmp/d" + std::to_string(i % 6) + "/f" + std::to_string(i)));
    }
    std::vector<fs::path> refused;
    for (int i = 0; i < 40; ++i) {
        refused.push_back(suite.AddFile("caldrune/tmp/d3/locked/k" + std::to_string(i)));
    }
    test::WriteDenied denied(suite.suite() / "caldrune/tmp/d3/locked");
    if (!denied.active()) {
        files.insert(files.end(), refused.begin(), refused.end());
        refused.clear();
    }
    CurrentDirGuard cwd(suite.cleaner());
    Sweep sweep(fs::current_path(), view, hours(1));
    ASSERT_EQ(sweep.Run(), SweepResult::Finished);
    denied.release();

    EXPECT_EQ(sweep.FileCount(), 640u);
    for (const fs::path& file : files) {
        EXPECT_FALSE(fs::exists(file)) << file;
    }
    for (const fs::path& file : refused) {
        EXPECT_TRUE(fs::exists(file)) << file;
    }
    // d3 is tried before the folder below it, and any folder still holding
    // a file stays.
    EXPECT_EQ(sweep.LeftCount(), refused.size() + (refused.empty() ? 1 : 2));
    const std::vector<std::string> listed = Strings(sweep.FileList());
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), 640u);
    EXPECT_EQ(suite.ReadList("files.txt"), listed);
}

// A preview walks as the sweep does and leaves everything, the old lists
// too; the sweep after it deletes exactly what the preview listed.
TEST_F(SweepTest, APreviewListsWhatTheSweepThenDeletes) {
    const fs::path s = suite.suite();
    suite.AddFile("pandrik/a.sg", 300);
    suite.AddFile("pandrik/b.lst", 5000);  // another mask, the same folder
    suite.AddFile("pandrik/competit/sub/c.txt", 40);
    suite.AddFile("pandrik/competit/d.txt", 300);
    suite.AddFile("quandrel/temp/e.tmp", 2000);
    suite.AddFile("quandrel/temp/empty.tmp", 0);
    fs::create_symlink(s / "pandrik/b.lst", s / "pandrik/link.lst");  // counts nothing
    const fs::path keep = suite.AddFile("pandrik/project.pdq");
    quorvane::test::WriteBytes(suite.cleaner() / "dir.txt", "old dir\r\n");
    quorvane::test::WriteBytes(suite.cleaner() / "files.txt", "old files\r\n");
    CurrentDirGuard cwd(suite.cleaner());

    Sweep preview(fs::current_path(), view, hours(1));
    ASSERT_EQ(preview.Preview(), SweepResult::Finished);
    EXPECT_EQ(preview.FileCount(), 7u);
    EXPECT_EQ(preview.TotalSize(), 7640u);
    EXPECT_EQ(view.counts.back(), std::make_pair(std::uint64_t{7}, std::uint64_t{7640}));
    EXPECT_EQ(view.gauge.back(), 100);
    const std::vector<OsPath> walked = preview.FileList();
    const SweepPreview list = preview.TakePreview();

    // Nothing gone, the lists of the last sweep kept.
    for (const OsPath& path : walked) {
        EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << path;
    }
    EXPECT_TRUE(fs::exists(s / "pandrik/competit/sub"));
    EXPECT_EQ(suite.ReadList("dir.txt"), std::vector<std::string>{"old dir"});
    EXPECT_EQ(suite.ReadList("files.txt"), std::vector<std::string>{"old files"});

    // Largest first; equal sizes in the order found.
    std::vector<std::pair<std::string, std::uint64_t>> files;
    for (const SweepPreview::File& file : list.files) {
        files.emplace_back(fs::path(file.path).lexically_relative(s).string(), file.size);
    }
    const std::vector<std::pair<std::string, std::uint64_t>> largestFirst = {
        {"pandrik/b.lst", 5000},
        {"quandrel/temp/e.tmp", 2000},
        {"pandrik/a.sg", 300},
        {"pandrik/competit/d.txt", 300},
        {"pandrik/competit/sub/c.txt", 40},
        {"pandrik/link.lst", 0},
        {"quandrel/temp/empty.tmp", 0},
    };
    EXPECT_EQ(files, largestFirst);
    EXPECT_EQ(list.totalSize, 7640u);

    // Each mask folder once, with what lies below it, largest first.
    std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>> folders;
    for (const SweepPreview::Folder& folder : list.folders) {
        folders.emplace_back(fs::path(folder.path).lexically_relative(s).string(), folder.files,
                             folder.size);
    }
    const std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>> shares = {
        {"pandrik", 3, 5300}, {"quandrel/temp", 2, 2000}, {"pandrik/competit", 2, 340}};
    EXPECT_EQ(folders, shares);

    Sweep sweep(fs::current_path(), view, hours(1));
    ASSERT_EQ(sweep.Run(), SweepResult::Finished);
    std::vector<OsPath> deleted = sweep.FileList();
    std::vector<OsPath> previewed;
    for (const SweepPreview::File& file : list.files) {
        previewed.push_back(file.path);
    }
    std::sort(deleted.begin(), deleted.end());
    std::sort(previewed.begin(), previewed.end());
    EXPECT_EQ(previewed, deleted);
    for (const OsPath& path : deleted) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path;
    }
    EXPECT_TRUE(fs::exists(keep));
    EXPECT_EQ(suite.ReadList("files.txt").size(), deleted.size());
}

TEST_F(SweepTest, ChoosesOneFolderWhenSeveralDifferOnlyInCase) {
    suite.AddFile("hollumbe/tempxls/a.txt");
    suite.AddFile("HOLLUMBE/tempxls/b.txt");
    CurrentDirGuard cwd(suite.cleaner());
    Sweep sweep(fs::current_path(), view);
    ASSERT_EQ(sweep.Run(), SweepResult::Finished);
    // The exact spelling "hollumbe" wins; Windows would only ever see one.
    EXPECT_EQ(Strings(sweep.FileList()),
              std::vector<std::string>{(suite.suite() / "hollumbe/tempxls/a.txt").string()});
}

TEST_F(SweepTest, EntersASubFolderOnlyWhenItsNameMatches) {
    const fs::path s = suite.suite();
    suite.AddFile("hollumbe/top.lst");
    suite.AddFile("hollumbe/old.lst/inner.lst");
    const fs::path notMatching = suite.AddFile("hollumbe/old.lst/inner.txt");
    const fs::path notEntered = suite.AddFile("hollumbe/sub/hidden.lst");
    // Hidden and read-only folders are walked like any other.
    suite.AddFile("hollumbe/tempxls/.cache/h.tmp");
    const fs::path readOnly = suite.AddFolder("hollumbe/tempxls/locked");
    suite.AddFile("hollumbe/tempxls/locked/r.tmp");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);

    CurrentDirGuard cwd(suite.cleaner());
    Sweep sweep(fs::current_path(), view);
    ASSERT_EQ(sweep.Run(), SweepResult::Finished);
    std::error_code gone;  // removed when the tests run with root's rights
    fs::permissions(readOnly, fs::perms::owner_all, gone);

    const std::vector<std::string> files = {
        (s / "hollumbe/old.lst/inner.lst").string(),
        (s / "hollumbe/top.lst").string(),
        (s / "hollumbe/tempxls/.cache/h.tmp").string(),
        (s / "hollumbe/tempxls/locked/r.tmp").string(),
    };
    EXPECT_EQ(Strings(sweep.FileList()), files);
    EXPECT_EQ(Strings(sweep.DirList()),
              (std::vector<std::string>{(s / "hollumbe/old.lst").string(),
                                        (s / "hollumbe/tempxls/.cache").string(),
                                        (s / "hollumbe/tempxls/locked").string()}));
    EXPECT_TRUE(fs::exists(notMatching));
    EXPECT_TRUE(fs::exists(notEntered));
}

TEST_F(SweepTest, AFolderWithFoundSubFoldersGoesInTheNextSweep) {
    const fs::path s = suite.suite();
    suite.AddFile("caldrune/tmp/a/b/c/file.tmp");
    CurrentDirGuard cwd(suite.cleaner());

    Sweep first(fs::current_path(), view);
    ASSERT_EQ(first.Run(), SweepResult::Finished);
    EXPECT_TRUE(fs::exists(s / "caldrune/tmp/a/b"));
    EXPECT_FALSE(fs::exists(s / "caldrune/tmp/a/b/c"));

    Sweep second(fs::current_path(), view);
    ASSERT_EQ(second.Run(), SweepResult::Finished);
    EXPECT_TRUE(fs::exists(s / "caldrune/tmp/a"));
    EXPECT_FALSE(fs::exists(s / "caldrune/tmp/a/b"));
    EXPECT_EQ(second.FileCount(), 0u);

    Sweep third(fs::current_path(), view);
    ASSERT_EQ(third.Run(), SweepResult::Finished);
    EXPECT_FALSE(fs::exists(s / "caldrune/tmp/a"));
    EXPECT_TRUE(fs::exists(s / "caldrune/tmp"));
}

TEST_F(SweepTest, ASweepThatFindsNothingLeavesTheLabels) {
    suite.AddFile("brundel/tempxls/a.xls", 100);
    CurrentDirGuard cwd(suite.cleaner());
    Sweep first(fs::current_path(), view);
    ASSERT_EQ(first.Run(), SweepResult::Finished);
    const std::size_t shown = view.counts.size();
    ASSERT_GT(shown, 0u);

    Sweep second(fs::current_path(), view);
    ASSERT_EQ(second.Run(), SweepResult::Finished);
    EXPECT_EQ(view.counts.size(), shown);
    EXPECT_TRUE(suite.ReadList("files.txt").empty());  // the lists are written all the same
}

TEST_F(SweepTest, TotalSizeHoldsFilesAbove4Gb) {
    const fs::path big = suite.AddFile("quandrel/temp/big.bin", 0);
    fs::resize_file(big, 5ull * 1024 * 1024 * 1024);  // sparse: no disk used
    suite.AddFile("quandrel/temp/small.bin", 3);
    CurrentDirGuard cwd(suite.cleaner());
    Sweep sweep(fs::current_path(), view);
    ASSERT_EQ(sweep.Run(), SweepResult::Finished);
    EXPECT_EQ(sweep.TotalSize(), 5ull * 1024 * 1024 * 1024 + 3);
    EXPECT_EQ(SizeText(view.counts.back().second), "5120Mb");
}

TEST_F(SweepTest, GaugeStepsThroughTheMasksThenTheDeletions) {
    for (int i = 0; i < 4; ++i) {
        suite.AddFile("mirvolk/tempxls/f" + std::to_string(i));
    }
    CurrentDirGuard cwd(suite.cleaner());
    Sweep sweep(fs::current_path(), view);
    ASSERT_EQ(sweep.Run(), SweepResult::Finished);

    std::vector<int> expected;
    for (int k = 0; k < 45; ++k) {
        expected.push_back(k * 100 / 44);  // 0, 2, 4, 6, 9, 11, ... 100
    }
    // Four files: 0, 25, 50, 75, then 100; no folders to remove.
    for (int value : {0, 25, 50, 75, 100}) {
        expected.push_back(value);
    }
    EXPECT_EQ(view.gauge, expected);
    EXPECT_EQ(std::vector<int>(view.gauge.begin(), view.gauge.begin() + 6),
              (std::vector<int>{0, 2, 4, 6, 9, 11}));
}

TEST_F(SweepTest, NeverFollowsALinkAndRemovesItAsALink) {
    const fs::path s = suite.suite();
    const fs::path outsideFile = suite.outside() / "precious.txt";
    quorvane::test::WriteBytes(outsideFile, "keep");
    fs::create_directories(suite.outside() / "sub");
    quorvane::test::WriteBytes(suite.outside() / "sub/more.txt", "keep");

    suite.AddFolder("Vostrel/hist");
    fs::create_directory_symlink(suite.outside(), s / "Vostrel/hist/link-to-folder");
    fs::create_symlink(outsideFile, s / "Vostrel/hist/link-to-file");
    // A module folder that is itself a link is not cleaned through.
    fs::create_directory_symlink(suite.outside(), s / "ziffrane");
    quorvane::test::WriteBytes(suite.outside() / "list.lst", "keep");

    CurrentDirGuard cwd(suite.cleaner());
    Sweep sweep(fs::current_path(), view);
    ASSERT_EQ(sweep.Run(), SweepResult::Finished);

    EXPECT_EQ(Strings(sweep.FileList()),
              std::vector<std::string>{(s / "Vostrel/hist/link-to-file").string()});
    EXPECT_EQ(Strings(sweep.DirList()),
              std::vector<std::string>{(s / "Vostrel/hist/link-to-folder").string()});
    EXPECT_FALSE(fs::exists(fs::symlink_status(s / "Vostrel/hist/link-to-file")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(s / "Vostrel/hist/link-to-folder")));
    EXPECT_TRUE(fs::exists(outsideFile));
    EXPECT_TRUE(fs::exists(suite.outside() / "sub/more.txt"));
    EXPECT_TRUE(fs::exists(suite.outside() / "list.lst"));
}

// A folder on the way to found entries swapped for a link between the walk
// and the delete (the mask's module folder, the mask's folder, a sub-folder)
// leads no delete outside: what the link points at survives, and the
// entries that could not be reached count as left.
TEST_F(SweepTest, AFolderSwappedForALinkAfterTheWalkLeadsNoDeleteOutside) {
    for (const std::string swapped : {"caldrune", "caldrune/tmp", "caldrune/tmp/sub"}) {
        SCOPED_TRACE(swapped);
        const fs::path s = suite.suite();
        fs::remove_all(s / "caldrune");
        // Deleted first, before the swap, from another mask's folder.
        const fs::path first = suite.AddFile("caldrune/Download/a.txt");
        suite.AddFile("caldrune/tmp/sub/deep/b.txt");
        const fs::path target = suite.outside() / "target";
        fs::remove_all(target);
        fs::remove_all(suite.outside() / "moved");

        CurrentDirGuard cwd(suite.cleaner());
        view = RecordingView{};
        bool done = false;
        view.onProcessEvents = [&] {
            // The walk has set the gauge for each of the 45 masks.
            if (done || view.gauge.size() < 45) {
                return;
            }
            done = true;
            fs::copy(s / swapped, target, fs::copy_options::recursive);
            fs::rename(s / swapped, suite.outside() / "moved");
            fs::create_directory_symlink(target, s / swapped);
        };
        Sweep sweep(fs::current_path(), view, std::chrono::nanoseconds(0));
        ASSERT_EQ(sweep.Run(), SweepResult::Finished);

        ASSERT_TRUE(done);
        EXPECT_EQ(sweep.FileCount(), 2u);
        EXPECT_EQ(sweep.LeftCount(), 3u) << "b.txt, sub and sub/deep";

        const fs::path inTarget = swapped == "caldrune/tmp/sub" ? target / "deep/b.txt"
                                  : swapped == "caldrune/tmp"   ? target / "sub/deep/b.txt"
                                                                : target / "tmp/sub/deep/b.txt";
        EXPECT_TRUE(fs::exists(inTarget));
        EXPECT_FALSE(fs::exists(first));
        EXPECT_TRUE(fs::is_symlink(s / swapped)) << "the link stays";
        fs::remove(s / swapped);
    }
}

// A mask's own folder stays, whether a real folder or a link, and a link
// in its place is never cleaned through.
TEST_F(SweepTest, AMasksOwnFolderIsNeverRemovedLinkOrNot) {
    const fs::path s = suite.suite();
    quorvane::test::WriteBytes(suite.outside() / "a.xls", "keep");
    fs::create_directories(suite.outside() / "sub");
    suite.AddFolder("vostrel");
    fs::create_directory_symlink(suite.outside(), s / "vostrel/tempxls");
    suite.AddFile("hollumbe/tempxls/x.xls");
    fs::create_directories(suite.outside() / "hist");
    fs::create_directory_symlink(suite.outside() / "hist", s / "Pandrik");  // a module folder

    CurrentDirGuard cwd(suite.cleaner());
    for (int run = 0; run < 2; ++run) {
        Sweep sweep(fs::current_path(), view);
        ASSERT_EQ(sweep.Run(), SweepResult::Finished);
        EXPECT_EQ(sweep.LeftCount(), 0u);
    }
    EXPECT_TRUE(fs::is_symlink(s / "vostrel/tempxls"));
    EXPECT_TRUE(fs::is_symlink(s / "Pandrik"));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(s / "hollumbe/tempxls")));
    EXPECT_FALSE(fs::exists(s / "hollumbe/tempxls/x.xls"));
    EXPECT_TRUE(fs::exists(suite.outside() / "a.xls"));
    EXPECT_TRUE(fs::exists(suite.outside() / "sub"));
    EXPECT_TRUE(fs::exists(suite.outside() / "hist"));
}

TEST_F(SweepTest, WithoutAFolderAboveNothingIsSwept) {
    Sweep sweep("/", view);
    EXPECT_THROW(sweep.Run(), NoSuiteFolderError);
    EXPECT_TRUE(view.gauge.empty());
    EXPECT_TRUE(view.counts.empty());
}

// Stop is honoured only at the check points: once the walk of the current
// mask is over, and after each file and each folder removed. A stopped sweep
// saves no lists.
class StopTest : public SweepTest {
protected:
    void SetUp() override {
        for (int i = 0; i < 5; ++i) {
            walked.push_back(suite.AddFile("caldrune/Download/d" + std::to_string(i) + "/f"));
        }
        later = suite.AddFile("hollumbe/hist1/later.txt");
        quorvane::test::WriteBytes(suite.cleaner() / "dir.txt", "old dir\r\n");
        quorvane::test::WriteBytes(suite.cleaner() / "files.txt", "old files\r\n");
    }

    SweepResult RunStoppingWhen(const std::function<bool()>& condition) {
        CurrentDirGuard cwd(suite.cleaner());
        Sweep sweep(fs::current_path(), view, std::chrono::nanoseconds(0));
        view.onProcessEvents = [&] {
            if (!sweep.StopRequested() && condition()) {
                sweep.RequestStop();
            }
        };
        const SweepResult result = sweep.Run();
        fileCount = sweep.FileCount();
        listed = Strings(sweep.FileList());
        return result;
    }

    void ExpectListsUntouched() {
        EXPECT_EQ(suite.ReadList("dir.txt"), std::vector<std::string>{"old dir"});
        EXPECT_EQ(suite.ReadList("files.txt"), std::vector<std::string>{"old files"});
    }

    std::vector<fs::path> walked;
    fs::path later;
    std::uint64_t fileCount = 0;
    std::vector<std::string> listed;
};

TEST_F(StopTest, DuringAWalkEndsWhenThatMaskIsDone) {
    // Stop at the first entry of the Download folder: its walk still runs to
    // the end, the masks after it are not walked, nothing is deleted.
    ASSERT_EQ(RunStoppingWhen([&] { return true; }), SweepResult::Stopped);
    EXPECT_EQ(fileCount, 5u);
    EXPECT_EQ(view.counts.back().first, 5u);  // the last values are shown
    EXPECT_EQ(view.gauge.back(), 4 * 100 / 44);
    for (const fs::path& file : walked) {
        EXPECT_TRUE(fs::exists(file));
    }
    ExpectListsUntouched();
}

TEST_F(StopTest, DuringDeletionEndsAfterTheCurrentFile) {
    ASSERT_EQ(RunStoppingWhen([&] { return !fs::exists(walked[0]); }), SweepResult::Stopped);
    EXPECT_EQ(fileCount, 6u);
    for (std::size_t i = 1; i < walked.size(); ++i) {
        EXPECT_TRUE(fs::exists(walked[i]));
    }
    EXPECT_TRUE(fs::exists(later));
    EXPECT_TRUE(fs::exists(walked[0].parent_path()));
    ExpectListsUntouched();
}

// A list long enough to be deleted on two threads: each ends with the file
// in its hands, and what stays is still the list's tail.
TEST_F(StopTest, DuringALongListLeavesItsTail) {
    for (int i = 0; i < 2000; ++i) {
        suite.AddFile("caldrune/tmp/d" + std::to_string(i % 4) + "/f" + std::to_string(i));
    }
    // The walk set the gauge 45 times; the deletes' first refresh stops.
    ASSERT_EQ(RunStoppingWhen([&] { return view.gauge.size() > 45; }), SweepResult::Stopped);
    ASSERT_EQ(listed.size(), 2006u);
    const auto firstKept = std::find_if(listed.begin(), listed.end(),
                                        [](const std::string& file) { return fs::exists(file); });
    EXPECT_NE(firstKept, listed.begin()) << "the first file goes";
    EXPECT_NE(firstKept, listed.end()) << "not all of them";
    EXPECT_TRUE(std::all_of(firstKept, listed.end(),
                            [](const std::string& file) { return fs::exists(file); }));
    EXPECT_TRUE(fs::exists(walked[0].parent_path()));
    ExpectListsUntouched();
}

TEST_F(StopTest, DuringFolderRemovalEndsAfterTheCurrentFolder) {
    const fs::path firstDir = walked[0].parent_path();
    ASSERT_EQ(RunStoppingWhen([&] { return !fs::exists(firstDir); }), SweepResult::Stopped);
    EXPECT_TRUE(fs::exists(walked[1].parent_path()));
    EXPECT_FALSE(fs::exists(later));  // every file went first
    ExpectListsUntouched();
}

}  // namespace
}  // namespace quorvane::dustbane
