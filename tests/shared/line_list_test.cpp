/*
 * Checks how lists of lines are split, saved, loaded and searched, mostly on real files in a
 * temporary folder. Loading accepts mixed line ends, while saving writes CR LF after every line.
 * The saving tests look at the folder as well as the file: a save, finished or failed, leaves no
 * temporary of its own, and a failed one leaves the old content. The search tests fix the answer
 * for no match, -1, against the FileError thrown for a file that cannot be read.
 */
#include "shared/line_list.h"
#include "shared/line_search.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// CR LF counts as one end, a lone CR or LF as one each. An end closes its line and opens no new
// one, so "a\nb\n" has two lines, not three.
TEST(LineList, SplitsAtEveryKindOfLineEnd) {
    struct Case {
        std::string text;
        LineList lines;
    };
    // In "a\r\r\nb" the first CR ends "a", and the CR LF after it ends an empty line, which gives
    // "a", "", "b".
    const Case cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},          // last line without an end
        {"a\n\rb", {"a", "", "b"}},      // LF CR is two ends
        {"\r\n\r\n", {"", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"x,y\tz ", {"x,y\tz "}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitLines(c.text), c.lines) << testing::PrintToString(c.text);
    }
}

TEST(LineList, SavesWithCrLfAfterEveryLineAndLoadsBack) {
    test::TempDir dir;
    const std::string path = (dir / "list.txt").string();
    std::string high;
    // All 128 bytes above ASCII, to show that a line is stored byte for byte and not re-encoded.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        high += static_cast<char>(byte);
    }
    const LineList lines = {"first", "", high, "last"};
    SaveLines(path, lines);
    EXPECT_EQ(test::ReadBytes(path), "first\r\n\r\n" + high + "\r\nlast\r\n");
    EXPECT_EQ(LoadLines(path), lines);

    // An empty list replaces the old content with a file of no bytes; it is not the same as one
    // empty line, which would be saved as CR LF.
    SaveLines(path, {});
    EXPECT_EQ(test::ReadBytes(path), "");
    EXPECT_TRUE(LoadLines(path).empty());
    EXPECT_EQ(fs::directory_iterator(dir.path()) == fs::directory_iterator(), false);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST(LineList, ErrorsNameTheFile) {
    test::TempDir dir;
    const std::string missing = (dir / "missing.txt").string();
    try {
        LoadLines(missing);
        FAIL() << "a missing file loaded";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), missing);
        EXPECT_NE(std::string(error.what()).find(missing), std::string::npos);
    }
    // A folder where the file should be cannot be replaced.
    fs::create_directory(dir / "taken");
    // With something inside, the folder cannot give way even to a save that would remove an empty
    // one.
    fs::create_directory(dir / "taken" / "inside");
    EXPECT_THROW(SaveLines((dir / "taken").string(), {"x"}), FileError);
    EXPECT_THROW(LoadLines((dir / "taken").string()), FileError);
    // Saving does not create the folder it is asked to write into.
    EXPECT_THROW(SaveLines((dir / "no-such-folder" / "f.txt").string(), {"x"}), FileError);
}

#ifndef _WIN32
// A write that runs out of room (here: the file size limit, which behaves
// like a full disk) must leave the old file whole and no temporary behind.
TEST(LineList, FailedWriteLeavesTheOldFileWhole) {
    test::TempDir dir;
    const fs::path path = dir / "rules.txt";
    test::WriteBytes(path, "old content\r\n");

    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default this signal ends the process. Ignored, it lets the write itself fail, which is
    // the case wanted here.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered, so the process may raise it again without special rights.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        // 100 lines of 50 characters and two end bytes make 5200 bytes, far over the limit of 64.
        SaveLines(path.string(), LineList(100, std::string(50, 'x')));
    } catch (const FileError&) {
        // Only noted here and checked later: the limit holds for the whole process, so it is
        // lifted before anything is reported.
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(test::ReadBytes(path), "old content\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}
#endif

TEST(LineList, ASaveRemovesOnlyItsOwnStaleTemporaries) {
    test::TempDir dir;
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    struct Planted {
        const char* name;
        bool old;
        bool removed;
    };
    // A name is cleared only if it is the saved file's own, then ".tmp", two numbers joined by a
    // dash and at most a short tail of letters, and only if it is old. Each kept row breaks one of
    // these conditions.
    const Planted planted[] = {
        {"rules.sg.tmp123-4", true, true},     // left by a save that died
        {"rules.sg.tmp123-4aZ", true, true},   // left by a file copy
        {"rules.sg.tmp123-5", false, false},   // a save may be writing it now
        {"rules.sg.tmpnotes", true, false},    // not a name we give
        {"rules.sg.tmp1-2.bak", true, false},  // not a name we give
        {"rules.sg.bak", true, false},         // the user's
        {"check.txt.tmp123-4", true, false},   // another file's, cleared when that is saved
        {"xrules.sg.tmp123-4", true, false},   // another file's
    };
    for (const Planted& file : planted) {
        test::WriteBytes(dir / file.name, "x");
        // Writing sets the time to now, so the file is dated back after it is written.
        if (file.old) {
            fs::last_write_time(dir / file.name, old);
        }
    }
    SaveLines((dir / "rules.sg").string(), {"a"});
    for (const Planted& file : planted) {
        EXPECT_EQ(fs::exists(dir / file.name), !file.removed) << file.name;
    }
    EXPECT_EQ(test::ReadBytes(dir / "rules.sg"), "a\r\n");
}

// A user who closed a file to others keeps it closed across saves, and a
// file that holds secrets is made the owner's alone.
TEST(LineList, ASaveKeepsTheRightsOfTheFileItReplaces) {
#ifdef _WIN32
    GTEST_SKIP() << "a file takes its folder's rights on Windows";
#else
    using fs::perms;
    // The requested access shapes only a file that does not exist yet: the second row asks for
    // OwnerOnly, yet the group keeps its right to read.
    const struct {
        std::optional<perms> before;  // none: no file yet
        NewFileAccess access;
        perms after;
    } cases[] = {
        {perms::owner_read | perms::owner_write, NewFileAccess::Default,
         perms::owner_read | perms::owner_write},
        {perms::owner_read | perms::owner_write | perms::group_read, NewFileAccess::OwnerOnly,
         perms::owner_read | perms::owner_write | perms::group_read},
        {std::nullopt, NewFileAccess::OwnerOnly, perms::owner_read | perms::owner_write},
    };
    test::TempDir dir;
    int n = 0;
    for (const auto& c : cases) {
        const fs::path file = dir / ("f" + std::to_string(n++));
        if (c.before) {
            SaveLines(file, {"old"});
            // Set after the first save, so that the second save meets a file with exactly these
            // rights.
            fs::permissions(file, *c.before);
        }
        SaveLines(file, {"new"}, c.access);
        EXPECT_EQ(LoadLines(file), LineList{"new"});
        EXPECT_EQ(fs::status(file).permissions() & perms::all, c.after) << file;
    }
#endif
}

TEST(LineSearch, FirstMatchingLineOrMinusOne) {
    const LineList lines = {"alpha", "beta#x", "alphabet", "beta"};
    EXPECT_EQ(IndexOfLineContaining(lines, "bet"), 1);
    EXPECT_EQ(IndexOfLineContaining(lines, "#x"), 1);
    EXPECT_EQ(IndexOfLineContaining(lines, "gamma"), -1);
    // An empty text matches nothing, although a plain substring search would find it in the first
    // line.
    EXPECT_EQ(IndexOfLineContaining(lines, ""), -1);
    EXPECT_EQ(IndexOfLineContaining({}, "a"), -1);
    // "alpha" is shorter than the prefix, so the first match is "alphabet". The two searches below
    // show that case counts and that "eta" inside "beta" is no start.
    EXPECT_EQ(IndexOfLineStartingWith(lines, "alphab"), 2);
    EXPECT_EQ(IndexOfLineStartingWith(lines, "Alpha"), -1);
    EXPECT_EQ(IndexOfLineStartingWith(lines, "eta"), -1);
}

TEST(LineSearch, FindLineIndexReadsTheFileEachTime) {
    test::TempDir dir;
    const std::string path = (dir / "type.txt").string();
    test::WriteBytes(path, "Daily\r\nWeekly\nweekly\r\n");
    EXPECT_EQ(FindLineIndex(path, "Weekly"), 1);
    EXPECT_EQ(FindLineIndex(path, "weekly"), 2);
    // The whole line must match, so a mere beginning of "Weekly" is not found.
    EXPECT_EQ(FindLineIndex(path, "Week"), -1);
    // The line moves from index 1 to 0; an answer remembered from the earlier calls would still be
    // 1.
    test::WriteBytes(path, "Weekly\r\n");
    EXPECT_EQ(FindLineIndex(path, "Weekly"), 0);
    EXPECT_THROW(FindLineIndex((dir / "none.txt").string(), "x"), FileError);
}

}  // namespace
}  // namespace quorvane
