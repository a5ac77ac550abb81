/*
 * Checks how the lines of an update list become the installed-date text, split records, marked-up
 * types and finally grid rows. The first tests take the text functions one at a time. The grid
 * tests then cover splitting and markup together, with MarkUpType itself supplying the expected
 * type cells.
 */
#include "update/core/update_list.h"

#include <gtest/gtest.h>

namespace quorvane::update {
namespace {

TEST(InstalledDateText, TakesUpTo100CharactersAfterTheFirstHash) {
    const std::string long120(120, 'd');
    const struct {
        LineList lines;
        std::string expected;
    } cases[] = {
        {{"v3#12.05.2026", "ignored#line"}, "12.05.2026"},
        {{"no hash here"}, "no hash here"},
        {{"a#b#c"}, "b#c"},
        {{"ends with#"}, ""},
        {{"x#" + long120}, std::string(100, 'd')},
        {{long120}, std::string(100, 'd')},
        {{""}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InstalledDateText(c.lines), c.expected) << c.lines[0];
    }
    // Checked outside the table because the loop's failure message reads lines[0], which needs at
    // least one line per case.
    EXPECT_THROW(InstalledDateText({}), EmptyFileError);
}

// With a single hash the date stays empty and the rest is the description; with none, the whole
// line is the description.
TEST(SplitUpdateRecord, OnlyTheFirstTwoHashesSplit) {
    const struct {
        std::string line;
        UpdateRecord expected;
    } cases[] = {
        {"usual#01.02.2026#New data", {"usual", "01.02.2026", "New data"}},
        {"no hash at all", {"", "", "no hash at all"}},
        {"critical#rest of line", {"critical", "", "rest of line"}},
        {"t#d#one # two # three", {"t", "d", "one # two # three"}},
        {"##", {"", "", ""}},
        {"", {"", "", ""}},
    };
    for (const auto& c : cases) {
        const UpdateRecord got = SplitUpdateRecord(c.line);
        EXPECT_EQ(got.type, c.expected.type) << c.line;
        EXPECT_EQ(got.date, c.expected.date) << c.line;
        EXPECT_EQ(got.description, c.expected.description) << c.line;
    }
}

TEST(MarkUpType, OnlyTheExactMarkersAreMarkedUp) {
    EXPECT_EQ(MarkUpType("critical"), "<FONT color=\"clRed\"><B><I>critical</I></B></FONT>");
    EXPECT_EQ(MarkUpType("NEW VERSION"), "<FONT color=\"clRed\"><B>NEW VERSION</B></FONT>");
    for (const char* plain :
         {"Critical", "CRITICAL", "new version", "New Version", "critical ", "usual", ""}) {
        EXPECT_EQ(MarkUpType(plain), plain);
    }
}

TEST(BuildUpdateGrid, TenLinesGiveThirteenRowsSevenRecordsThenFiveEmpty) {
    LineList lines = {"id-2026-05", "second", "third"};
    // Records start at index 3, so i = 1 fills lines[3], which becomes row 1.
    for (int i = 1; i <= 7; ++i) {
        lines.push_back("usual#0" + std::to_string(i) + ".05.2026#update " + std::to_string(i));
    }
    lines[3] = "critical#01.05.2026#must install";
    lines[4] = "NEW VERSION#02.05.2026#a # in it";
    const auto rows = BuildUpdateGrid(lines);

    // Ten lines give 10 + 3 = 13 rows: the heading, records from lines[3] to lines[9], and five
    // empty ones. A wrong size stops the test before any row is indexed.
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[0], (GridRow{"Type", "Date", "Description"}));
    EXPECT_EQ(rows[1], (GridRow{MarkUpType("critical"), "01.05.2026", "must install"}));
    EXPECT_EQ(rows[2], (GridRow{MarkUpType("NEW VERSION"), "02.05.2026", "a # in it"}));
    EXPECT_EQ(rows[7], (GridRow{"usual", "07.05.2026", "update 7"}));
    for (std::size_t row = 8; row < 13; ++row) {
        EXPECT_EQ(rows[row], GridRow{}) << row;
    }
}

TEST(BuildUpdateGrid, ShortListsGiveOnlyEmptyRows) {
    for (std::size_t size : {0u, 1u, 3u}) {
        // Every line could be split as a record, so a leading line wrongly treated as one would
        // show up as a non-empty row.
        const auto rows = BuildUpdateGrid(LineList(size, "critical#x#y"));
        ASSERT_EQ(rows.size(), size + 3);
        for (std::size_t row = 1; row < rows.size(); ++row) {
            EXPECT_EQ(rows[row], GridRow{}) << size;
        }
    }
}

}  // namespace
}  // namespace quorvane::update
