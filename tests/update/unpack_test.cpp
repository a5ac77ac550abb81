/*
 * Builds small archives, unpacks them into a work folder and checks both what lands on disk and
 * what the result reports. Entries fall into four lists: written, skipped for an unusable name or
 * damaged content, refused for a loadable name, and unwritten when the folder cannot take them.
 * UnpackArchive takes an archive and a folder, while UnpackUpdate takes the folder alone and also
 * clears away the old data file. The work folder lies inside a temporary one, so that a file
 * escaping one level up can be seen.
 */
#include "update/core/unpack.h"

#include "platform/zip_reader.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "support/peak_memory.h"
#include "support/test_support.h"
#include "update/core/bounds.h"
#include "zip_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace quorvane::update {
namespace {

// What the site sends may cost the updater no more than this.
constexpr std::size_t kMemoryBound = std::size_t{200} << 20;

namespace fs = std::filesystem;
using test::MakeZip;
using test::ReadBytes;
using test::WriteBytes;

// Both slashes separate parts, whatever the platform, and an empty result means there is no usable
// name. The colon is judged in the last part only: "C:\Windows\win.ini" loses its drive with the
// folders and gives "win.ini", while "C:evil.txt" has no separator, keeps its colon and gives "".
TEST(FlattenedEntryName, KeepsOnlyTheLastPartAndRefusesUnsafeNames) {
    const struct {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"qorb.upd", "qorb.upd"},
        {"data/2026/qorb.upd", "qorb.upd"},
        {"data\\2026\\qorb.upd", "qorb.upd"},
        {"mixed/dir\\name.txt", "name.txt"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\evil.dll", "evil.dll"},
        {"/absolute/file.txt", "file.txt"},
        {"folder/", ""},
        {"folder\\", ""},
        {"", ""},
        {".", ""},
        {"..", ""},
        {"a/..", ""},
        {"a\\.", ""},
        {"C:evil.txt", ""},
        {"C:\\Windows\\win.ini", "win.ini"},
        {"dir/file.txt:stream", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FlattenedEntryName(c.stored), c.expected) << c.stored;
    }
}

class UnpackTest : public ::testing::Test {
protected:
    // Must run before a test calls MakeZip or WriteBytes, since the archive itself is kept in this
    // folder.
    void SetUp() override { fs::create_directory(work_); }

    test::TempDir temp_;
    fs::path work_ = temp_ / "update";
    fs::path archive_ = work_ / "qorb.zip";
};

TEST_F(UnpackTest, FlattensFoldersAndReplacesFilesOfTheSameName) {
    WriteBytes(work_ / "qorb.upd", "old data");
    WriteBytes(work_ / "keep.txt", "untouched");
    // Six entries give four files: "db/" is a folder and yields none, and the two same.txt entries
    // share one name, where the later one wins.
    MakeZip(archive_, {{"db/", ""},
                       {"db/2026/qorb.upd", "new data"},
                       {"docs\\readme.txt", "read me"},
                       {"first/same.txt", "first"},
                       {"second/same.txt", "second"},
                       {"db/\xE1\xE0\xE7\xE0.txt", "named in code page 1251"}});  // "база"

    const UnpackResult result = UnpackArchive(archive_.string(), work_.string());

    EXPECT_EQ(ReadBytes(work_ / "qorb.upd"), "new data");
    EXPECT_EQ(ReadBytes(work_ / "readme.txt"), "read me");
    EXPECT_EQ(ReadBytes(work_ / "same.txt"), "second");
    EXPECT_EQ(ReadBytes(work_ / "keep.txt"), "untouched");
    // The stored name is in code page 1251 bytes, so it has to be converted to find the file on
    // disk.
    EXPECT_EQ(ReadBytes(work_ / ToOsPath("\xE1\xE0\xE7\xE0.txt")), "named in code page 1251");
    EXPECT_FALSE(fs::exists(work_ / "db"));
    // A folder entry such as "db/" is passed over without being reported, unlike the ".." entry in
    // the next test.
    EXPECT_TRUE(result.skipped.empty());
    // Nothing but the archive's files and what was there before.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(work_)) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 6);  // qorb.zip, qorb.upd, readme.txt, same.txt, keep.txt, база.txt
}

TEST_F(UnpackTest, TraversalAndDriveNamesNeverLeaveTheFolder) {
    MakeZip(archive_, {{"../outside.txt", "escaped"},
                       {"..\\..\\outside2.txt", "escaped"},
                       {"C:evil.txt", "drive"},
                       {"..", "dots"},
                       {"/tmp/abs.txt", "absolute"}});

    const UnpackResult result = UnpackArchive(archive_.string(), work_.string());

    EXPECT_FALSE(fs::exists(temp_ / "outside.txt"));
    EXPECT_FALSE(fs::exists(temp_ / "outside2.txt"));
    EXPECT_EQ(ReadBytes(work_ / "outside.txt"), "escaped");
    EXPECT_EQ(ReadBytes(work_ / "outside2.txt"), "escaped");
    EXPECT_EQ(ReadBytes(work_ / "abs.txt"), "absolute");
    EXPECT_FALSE(fs::exists(work_ / "C:evil.txt"));
    // Skipped entries are listed in archive order. The three path names are not among them,
    // because dropping their folders left a plain file name to write.
    EXPECT_EQ(result.skipped, (std::vector<std::string>{"C:evil.txt", ".."}));
}

// Opening qorb.upd for writing would follow the link and overwrite victim.txt. The link itself has
// to be replaced by a new regular file, which leaves its target as it was.
TEST_F(UnpackTest, APlantedLinkIsReplacedNotWrittenThrough) {
    WriteBytes(temp_ / "victim.txt", "precious");
    fs::create_symlink(temp_ / "victim.txt", work_ / "qorb.upd");
    MakeZip(archive_, {{"qorb.upd", "new data"}});

    UnpackArchive(archive_.string(), work_.string());

    EXPECT_EQ(ReadBytes(temp_ / "victim.txt"), "precious");
    EXPECT_FALSE(fs::is_symlink(work_ / "qorb.upd"));
    EXPECT_EQ(ReadBytes(work_ / "qorb.upd"), "new data");
}

TEST_F(UnpackTest, ADamagedEntryIsSkippedAndTheOthersUnpacked) {
    WriteBytes(work_ / "broken.bin", "previous");
    const std::string payload(5000, 'Q');
    // The flag stores the entry uncompressed, so the run of 5000 Q's stands in the archive as it
    // is and DamageFile can find it.
    MakeZip(archive_, {{"good1.txt", "one"},
                       {"broken.bin", "MARK" + payload + "KRAM", true},
                       {"good2.txt", "two"}});
    test::DamageFile(archive_, payload);

    const UnpackResult result = UnpackArchive(archive_.string(), work_.string());

    EXPECT_EQ(ReadBytes(work_ / "good1.txt"), "one");
    EXPECT_EQ(ReadBytes(work_ / "good2.txt"), "two");
    // The old file survives, so the new content must not reach the final name before it has proved
    // whole.
    EXPECT_EQ(ReadBytes(work_ / "broken.bin"), "previous");
    EXPECT_EQ(result.skipped, std::vector<std::string>{"broken.bin"});
    for (const auto& entry : fs::directory_iterator(work_)) {
        EXPECT_EQ(entry.path().filename().string().find(".unz"), std::string::npos)
            << "temporary file left: " << entry.path();
    }
}

TEST_F(UnpackTest, ABodyThatIsNoZipIsReported) {
    WriteBytes(archive_, "<html><body>404 Not Found</body></html>");
    EXPECT_THROW(UnpackArchive(archive_.string(), work_.string()), platform::ZipError);
    // A missing archive is reported with the same exception type as one that is no zip, so a
    // caller handles both in one place.
    fs::remove(archive_);
    EXPECT_THROW(UnpackArchive(archive_.string(), work_.string()), platform::ZipError);
}

// With the old file gone first, a qorb.upd found after unpacking can only have come from this
// archive. Here the archive has none, so none may be left.
TEST_F(UnpackTest, UnpackUpdateDropsTheOldDataFileFirst) {
    WriteBytes(work_ / "qorb.upd", "old data");
    MakeZip(archive_, {{"other.txt", "no data file in this one"}});

    UnpackUpdate(work_.string());

    EXPECT_FALSE(fs::exists(work_ / "qorb.upd"));
    EXPECT_EQ(ReadBytes(work_ / "other.txt"), "no data file in this one");
}

}  // namespace
}  // namespace quorvane::update

namespace quorvane::update {
namespace {

// An entry the folder cannot take (a name too long for it) is left out and
// named; the rest, the data file among them, is unpacked. Without the data
// file there is nothing to install, so its failure stops the unpack.
TEST_F(UnpackTest, AnEntryThatCannotBeWrittenIsNamedAndTheRestUnpacked) {
    // 304 characters in all, more than the 255 that common file systems allow for one name.
    const std::string longName = std::string(300, 'n') + ".txt";
    MakeZip(
        archive_,
        {{"docs/" + longName, "too long"}, {"qorb.upd", "new data"}, {"readme.txt", "read me"}});
    const UnpackResult result = UnpackArchive(archive_.string(), work_.string());

    // The long name comes first in the archive, so this also shows that unpacking went on after
    // the failure.
    EXPECT_EQ(result.written, (std::vector<std::string>{"qorb.upd", "readme.txt"}));
    ASSERT_EQ(result.unwritten.size(), 1u);
    // The name is reported in its flattened form, without "docs/".
    EXPECT_EQ(result.unwritten[0].name, longName);
    EXPECT_FALSE(result.unwritten[0].reason.empty());
    EXPECT_EQ(ReadBytes(work_ / "qorb.upd"), "new data");

    // A folder in the data file's place: nothing can be written there.
    fs::remove(work_ / "qorb.upd");
    fs::create_directory(work_ / "qorb.upd");
    // The same archive as before, yet this time it throws: a failure to write readme.txt or the
    // long name would merely be listed, but one on qorb.upd ends the unpack.
    EXPECT_THROW(UnpackArchive(archive_.string(), work_.string()), FileError);
}

}  // namespace
}  // namespace quorvane::update

namespace quorvane::update {
namespace {

// A file of a name Windows or Qt would load or run from the program's
// folder is never written there; the data file and the rest still are.
TEST_F(UnpackTest, NamesThatWouldBeLoadedOrRunAreLeftOutAndTheRestUnpacked) {
    // The last entries vary the form of the name: capitals, a folder in front, and a trailing dot
    // or blank. Windows drops such trailing characters when it opens a file, so "trailing.dll."
    // would become "trailing.dll".
    const std::vector<std::string> loadable = {
        "version.dll",
        "evil.exe",
        "a.com",
        "a.scr",
        "a.cpl",
        "a.ocx",
        "a.sys",
        "a.drv",
        "a.efi",
        "update.exe.manifest",
        "update.exe.local",
        "a.config",
        "run.bat",
        "run.cmd",
        "a.ps1",
        "a.vbs",
        "a.js",
        "a.wsf",
        "a.msi",
        "a.msp",
        "a.lnk",
        "a.url",
        "a.hta",
        "qt.conf",
        "WINMM.DLL",
        "Qt.Conf",
        "sub/x.Dll",
        "trailing.dll.",
        "blank.exe ",
    };
    std::vector<test::ZipEntry> entries;
    for (const std::string& name : loadable) {
        entries.push_back({name, "planted"});
    }
    entries.push_back({"qorb.upd", "new data"});
    entries.push_back({"readme.txt", "read me"});
    // The counterpart to the list above: "dll" as the stem of a name is harmless, since the ending
    // is what decides.
    entries.push_back({"dll.txt", "a text about DLLs"});
    MakeZip(archive_, entries);

    const UnpackResult result = UnpackArchive(archive_.string(), work_.string());

    EXPECT_EQ(result.written, (std::vector<std::string>{"qorb.upd", "readme.txt", "dll.txt"}));
    EXPECT_EQ(result.refused.size(), loadable.size());
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(work_)) {
        left.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted before comparing. The archive is
    // among them because it lies in the same folder.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"dll.txt", "qorb.upd", "qorb.zip", "readme.txt"}));
    EXPECT_EQ(ReadBytes(work_ / "qorb.upd"), "new data");
}

// The sizes an archive states are checked before anything is written: the
// old data file stays while a bomb is refused.
TEST_F(UnpackTest, AnArchiveThatWouldUnpackPastABoundIsRefusedBeforeAnythingIsWritten) {
    WriteBytes(work_ / "qorb.upd", "old data");
    // 256 MiB of zeros pack at about 1,000:1.
    test::MakeZipOfZeros(archive_, "qorb.upd", 256ULL * 1024 * 1024);
    // Makes sure the archive is as small as intended: under 1 MiB for 256 MiB of content is a
    // ratio above 256:1.
    ASSERT_LT(fs::file_size(archive_), 1024u * 1024u);

    try {
        UnpackUpdate(work_.string());
        ADD_FAILURE() << "the archive was unpacked";
    } catch (const BoundError& error) {
        // The exception names the bound that was passed and the entry that passed it.
        EXPECT_EQ(error.bound(), Bound::EntryExpansion);
        EXPECT_EQ(error.subject(), "qorb.upd");
    }
    // UnpackUpdate normally drops this file, so finding it intact shows that the size check comes
    // before the removal.
    EXPECT_EQ(ReadBytes(work_ / "qorb.upd"), "old data");
    // The two are qorb.zip and the old qorb.upd; a temporary file left behind would make it three.
    EXPECT_EQ(std::distance(fs::directory_iterator(work_), fs::directory_iterator()), 2);
    // The peak covers the whole process, earlier tests in the same run included. Holding the 256
    // MiB entry in memory at once would already pass the 200 MiB limit.
    EXPECT_LT(test::PeakMemoryBytes(), kMemoryBound);
}

}  // namespace
}  // namespace quorvane::update
