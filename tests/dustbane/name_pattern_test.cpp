/*
 * Checks the sweep's helpers on fixed values, without making a file or folder: name matching, the
 * mask table and its split into folder and pattern, the folder above the working directory, and
 * the size label. The expected values form a contract, so a changed mask or rounding rule must be
 * changed here too.
 */
#include "dustbane/core/name_pattern.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "dustbane/core/masks.h"
#include "dustbane/core/suite_paths.h"
#include "dustbane/core/sweep.h"

namespace quorvane::dustbane {
namespace {

struct PatternCase {
    const char* name;
    const char* pattern;
    bool matches;
};

TEST(NameMatches, FollowsTheWindowsFileSearch) {
    // 205 characters, so a star has to span a long run before the fixed ending is compared.
    const std::string longName = std::string(200, 'q') + ".urls";
    const PatternCase cases[] = {
        {"report.urls", "*.urls", true},
        {"REPORT.URLS", "*.urls", true},
        {"Report.Urls", "*.URLS", true},
        {"report.urls.bak", "*.urls", false},
        {"report.url", "*.urls", false},
        {"urls", "*.urls", false},
        {".urls", "*.urls", true},
        {"a.b.urls", "*.urls", true},
        {"data.xls", "*.*", true},
        {"README", "*.*", true},  // no dot at all
        {".hidden", "*.*", true},
        {"a.b.c", "*.*", true},
        {"notes", "notes.*", true},
        {"notes.txt", "notes.*", true},
        {"notesx", "notes.*", false},
        {"a1.lst", "a?.lst", true},
        {"a.lst", "a?.lst", false},
        {"a12.lst", "a?.lst", false},
        {"x.kw", "*.kw", true},
        {"x.kwx", "*.kw", false},
        {"\xCE\xD2\xD7\xC5\xD2.html", "*.HTML", true},  // Cyrillic name
        {"\xEE\xF2\xF7\xB8\xF2", "\xCE\xD2\xD7\xA8\xD2",
         true},  // case folding of Cyrillic incl. YO
        {"\xEE\xF2\xF7\xE5\xF2", "\xCE\xD2\xD7\xA8\xD2", false},
        {"", "*.*", true},
        {"", "*.urls", false},
    };
    for (const PatternCase& c : cases) {
        // Every row fails at this same line, so the message carries the row's two strings; EXPECT
        // lets the rows after a failed one still run.
        EXPECT_EQ(NameMatches(c.name, c.pattern), c.matches)
            << '"' << c.name << "\" against \"" << c.pattern << '"';
    }
    EXPECT_TRUE(NameMatches(longName, "*.urls"));
    EXPECT_TRUE(NameMatches(longName, "*.*"));
    EXPECT_FALSE(NameMatches(longName, "*.lst"));
    // Many stars over a long name that does not match must stay fast.
    EXPECT_FALSE(NameMatches(std::string(5000, 'a'), "*a*a*a*a*a*a*a*a*b"));
}

TEST(MaskTable, SplitsIntoFolderAndPattern) {
    const auto& masks = CleanupMasks();
    // ASSERT, because indexing a shorter table below would read past its end. Indexes 0 and 44 pin
    // the two ends, so a mask added, dropped or moved there shows up.
    ASSERT_EQ(masks.size(), 45u);
    EXPECT_EQ(masks[0], "orbesque\\*.progr");
    EXPECT_EQ(masks[15], "Pandrik\\competit\\*.*");
    EXPECT_EQ(masks[44], "felvoran\\*.progr");

    // Two backslashes here: the cut falls at the last one, and the folder keeps the first.
    const MaskParts nested = SplitMask("Pandrik\\competit\\*.*");
    EXPECT_EQ(nested.folder, "Pandrik\\competit");
    EXPECT_EQ(nested.pattern, "*.*");
    const MaskParts top = SplitMask("hollumbe\\*.rec");
    EXPECT_EQ(top.folder, "hollumbe");
    EXPECT_EQ(top.pattern, "*.rec");
}

TEST(BaseFolder, IsTheWorkingDirectoryWithoutItsLastComponent) {
    using std::filesystem::path;
    EXPECT_EQ(BaseFolder("/srv/suite/dustbane"), path("/srv/suite"));
    EXPECT_EQ(BaseFolder("/srv/suite/d"), path("/srv/suite"));
    EXPECT_EQ(BaseFolder("/dustbane"), path(""));  // the root is the suite folder
    // No value differs from the empty path above: "/" has no component to drop, while "/dustbane"
    // drops one and leaves the root.
    EXPECT_EQ(BaseFolder("/"), std::nullopt);
    EXPECT_EQ(BaseFolder(""), std::nullopt);
    EXPECT_EQ(BaseFolder("dustbane"), std::nullopt);
    // A folder below the root joins as an absolute path, not a relative one.
    EXPECT_EQ(JoinPath(path(""), "orbesque"), path("/orbesque"));
}

TEST(SizeText, IsWholeMebibytes) {
    EXPECT_EQ(SizeText(0), "0Mb");
    // One byte short of 1048576, so the division rounds down; 3145728 is exactly 3 * 1048576.
    EXPECT_EQ(SizeText(1048575), "0Mb");
    EXPECT_EQ(SizeText(3145728), "3Mb");
    // 5 * 1024 = 5120 and the odd byte is dropped. The ull suffix keeps the product from
    // overflowing int.
    EXPECT_EQ(SizeText(5ull * 1024 * 1024 * 1024 + 1), "5120Mb");  // above 4 GB
}

}  // namespace
}  // namespace quorvane::dustbane
