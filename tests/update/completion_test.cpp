/*
 * Exercises the last step of an update on real files: InstallDataFile puts the source in place of
 * the target, and RecordInstalledUpdate stores the first line of the update list in the registry.
 * The fixture gives each test its own system folder, paths and registry, with the vendor key
 * already made. The failure tests stage one obstacle at a time, then check the exception and what
 * is left on disk. Several then remove the obstacle and install again, to show that a failure
 * needs no repair beyond that.
 */
#include "update/core/completion.h"

#include "support/small_disk.h"
#include "support/test_registry.h"
#include "support/test_support.h"
#include "support/denied.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvane::update {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// A lone CR or LF is part of the line, so "first\nstill first\r\nsecond\r\n" gives "first\nstill
// first". Content without any CR LF pair gives an empty line, not the whole text.
TEST(IdentityLine, EndsOnlyAtTheFirstCrLfPair) {
    const struct {
        std::string content;
        std::string expected;
    } cases[] = {
        {"upd-2026-05\r\nline 2\r\n", "upd-2026-05"},
        {"upd-2026-05\nline 2\nline 3\n", ""},
        {"first\nstill first\r\nsecond\r\n", "first\nstill first"},
        {"first\rsecond\r\n", "first\rsecond"},
        {"\r\nafter", ""},
        {"no line end", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IdentityLine(c.content), c.expected) << c.content;
    }
}

class CompletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(system_);
        registry_->createKey(platform::Hive::LocalMachine, kVendorKey);
    }

    // Declared first because the members below build their paths from it; it is also destroyed
    // last, after the registry opened inside its folder.
    test::TempDir temp_;
    fs::path system_ = temp_ / "system";
    InstallPaths paths_{(temp_ / "qorb.upd").string(), (system_ / "morvatel.dll").string()};
    std::unique_ptr<platform::Registry> registry_ = test::OpenTestRegistry(temp_ / "registry");
};

TEST_F(CompletionTest, InstallsTheDataFileAndRecordsTheUpdate) {
    // The explicit length of 8 keeps the zero byte and what follows it, so a copy that stopped at
    // the zero would show. The old target is longer than the source, so a tail of old bytes left
    // at the end would show too.
    WriteBytes(paths_.source, std::string("new\0data", 8));
    WriteBytes(paths_.target, "old data, longer than the new one");

    InstallDataFile(paths_);
    RecordInstalledUpdate(*registry_, "upd-2026-05\r\nline 2\r\n");

    EXPECT_EQ(ReadBytes(paths_.target), std::string("new\0data", 8));
    EXPECT_EQ(ReadBytes(paths_.source), std::string("new\0data", 8));
    EXPECT_EQ(registry_->readString(platform::Hive::LocalMachine, kVendorKey, kCurrentUpdateValue),
              "upd-2026-05");
    for (const auto& entry : fs::directory_iterator(system_)) {
        EXPECT_EQ(entry.path().filename(), "morvatel.dll") << "left behind: " << entry.path();
    }
}

TEST_F(CompletionTest, AMissingVendorKeyIsAnErrorAndIsNotCreated) {
    // Takes the place of the fixture's registry, where SetUp has already made the vendor key.
    registry_ = test::OpenTestRegistry(temp_ / "empty-registry");
    EXPECT_THROW(RecordInstalledUpdate(*registry_, "id\r\n"), platform::RegistryError);
    EXPECT_FALSE(registry_->keyExists(platform::Hive::LocalMachine, kVendorKey));
}

TEST_F(CompletionTest, AFailedCopyLeavesTheTargetWholeAndARetrySucceeds) {
    // A missing source.
    WriteBytes(paths_.target, "old data");
    EXPECT_THROW(InstallDataFile(paths_), InstallCopyError);
    EXPECT_EQ(ReadBytes(paths_.target), "old data");

    // A target that cannot be replaced (on Windows, one a module holds open;
    // here a folder in its place).
    WriteBytes(paths_.source, "new data");
    fs::remove(paths_.target);
    // The folder inside keeps the target from being an empty folder, which a plain remove would
    // delete.
    fs::create_directories(fs::path(paths_.target) / "in-use");
    EXPECT_THROW(InstallDataFile(paths_), InstallCopyError);
    EXPECT_TRUE(fs::is_directory(fs::path(paths_.target) / "in-use"));
    // The one entry expected is the folder standing where the target belongs.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(system_)) {
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "a temporary copy was left beside the target";

    fs::remove_all(paths_.target);
    InstallDataFile(paths_);
    EXPECT_EQ(ReadBytes(paths_.target), "new data");
}

// Where the folder lets no file be made beside the data file (here: a name
// so long that no longer name fits the file system), the file is
// overwritten in place.
TEST_F(CompletionTest, WithoutRoomBesideTheTargetItIsOverwrittenInPlace) {
    // Where a file name may have 255 bytes, 250 still fit, but a temporary name does not: a suffix
    // such as ".tmp4242-a1B2c3" adds 15 and makes it 265.
    const InstallPaths paths{paths_.source, (system_ / std::string(250, 'm')).string()};
    WriteBytes(paths.source, "new data");
    WriteBytes(paths.target, "old data, longer than the new one");
    InstallDataFile(paths);
    EXPECT_EQ(ReadBytes(paths.target), "new data");

    fs::remove(paths.source);
    EXPECT_THROW(InstallDataFile(paths), InstallCopyError);
    EXPECT_EQ(ReadBytes(paths.target), "new data") << "a missing source changes nothing";
}

// In place, a disk without room for the whole file leaves it untouched; a
// write that fails midway all the same says the file is damaged and keeps
// the source, and the next install writes it whole.
TEST_F(CompletionTest, InPlaceTheRoomIsCheckedFirstAndACutWriteIsToldAsDamage) {
    if (!test::SmallDisk::Supported()) {
        GTEST_SKIP() << "no small disk on this system";
    }
    // On a full disk the old file's 100 KB can be reused, but the new data needs 200 KB, so an
    // install in place is 100 KB short.
    const std::string data(200 * 1024, 'n');
    const std::string old(100 * 1024, 'o');
    const InstallPaths paths{paths_.source, (system_ / std::string(250, 'm')).string()};
    WriteBytes(paths.source, data);
    WriteBytes(paths.target, old);
    test::SmallDisk disk(system_, 512 * 1024);
    // Only the full disk needs the mounted disk; the file size limit further down is tested
    // without it as well.
    if (disk.mounted()) {
        disk.fill();
        EXPECT_THROW(InstallDataFile(paths), platform::NoRoomOnDiskError);
        EXPECT_EQ(ReadBytes(paths.target), old) << "without room nothing is cut";
        disk.makeRoom();
    }

    // There is room now, so it is the limit that stops the write, after 64 KB of the 200 KB and
    // with the old content already being overwritten.
    disk.limitFileSize(64 * 1024);
    try {
        InstallDataFile(paths);
        ADD_FAILURE() << "a write cut short went unnoticed";
    } catch (const DataFileDamagedError& error) {
        EXPECT_EQ(error.path(), paths.target);
        EXPECT_NE(std::string(error.what()).find("Cannot write file"), std::string::npos)
            << error.what();
    }
    // This has to end the 64 KB limit as well, or the 200 KB install below would be cut again.
    disk.makeRoom();
    EXPECT_EQ(ReadBytes(paths.source), data) << "kept for the next try";
    InstallDataFile(paths);
    EXPECT_EQ(ReadBytes(paths.target), data);
}

// A disk without room for a second copy beside the data file: where the old
// file's own room makes up the difference, it is written in place; where
// not, the disk is told as full, naming the file, and nothing is cut.
TEST_F(CompletionTest, AFullDiskIsToldUnlessTheOldFilesRoomIsEnough) {
    if (!test::SmallDisk::Supported()) {
        GTEST_SKIP() << "no small disk on this system";
    }
    test::SmallDisk disk(system_, 1024 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "a full disk needs a small disk of its own (as root)";
    }
    // The data is 200 KB and the disk is full. An old file of 100 KB leaves 100 KB missing, one of
    // 300 KB has more than enough room to be written over, and without an old file there is
    // nothing to reuse.
    const struct {
        std::size_t oldSize;
        bool installs;
    } cases[] = {{100 * 1024, false}, {300 * 1024, true}, {0, false}};
    const std::string data(200 * 1024, 'n');
    WriteBytes(paths_.source, data);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oldSize);
        const std::string old(c.oldSize, 'o');
        // Clears what the case before left, such as the 200 KB file of the one that installs. When
        // there is no file, remove just returns false.
        fs::remove(paths_.target);
        if (c.oldSize > 0) {
            WriteBytes(paths_.target, old);
        }
        // Filled only after the old file is written, so the room that file takes is all an install
        // can gain.
        disk.fill();
        if (c.installs) {
            InstallDataFile(paths_);
            EXPECT_EQ(ReadBytes(paths_.target), data);
        } else {
            try {
                InstallDataFile(paths_);
                ADD_FAILURE() << "installed on a full disk";
            } catch (const platform::NoRoomOnDiskError& error) {
                EXPECT_EQ(error.path(), paths_.target);
            }
            // With no old file before, none may be there afterwards, not even an empty one.
            EXPECT_EQ(fs::exists(paths_.target), c.oldSize > 0);
            if (c.oldSize > 0) {
                EXPECT_EQ(ReadBytes(paths_.target), old) << "nothing is cut";
            }
        }
        // Without this the next case could not write its old file.
        disk.makeRoom();
        for (const auto& entry : fs::directory_iterator(system_)) {
            EXPECT_EQ(entry.path().filename(), "morvatel.dll") << "left behind: " << entry.path();
        }
    }
}

// A system folder that refuses this user, with or without an old data
// file in it: the missing rights are told, and nothing is written there.
TEST_F(CompletionTest, ASystemFolderThatRefusesThisUserIsToldAsMissingRights) {
    WriteBytes(paths_.source, "new data");
    for (const bool oldFile : {true, false}) {
        SCOPED_TRACE(oldFile);
        fs::remove(paths_.target);
        if (oldFile) {
            WriteBytes(paths_.target, "old data");
        }
        test::WriteDenied denied(system_);
        if (!denied.active()) {
            GTEST_SKIP() << "this process cannot be refused a write";
        }
        try {
            InstallDataFile(paths_);
            ADD_FAILURE() << "installed into a folder that refuses this user";
        } catch (const platform::AccessDeniedError& error) {
            EXPECT_EQ(error.path(), paths_.target);
        }
        // Lifted before the next round, which removes and writes files in this folder.
        denied.release();
        EXPECT_EQ(fs::exists(paths_.target), oldFile);
        if (oldFile) {
            EXPECT_EQ(ReadBytes(paths_.target), "old data");
        }
        // Counts the entries of the folder: the old file alone or nothing, so a temporary file
        // left behind would show in both rounds.
        EXPECT_EQ(std::distance(fs::directory_iterator(system_), fs::directory_iterator()),
                  oldFile ? 1 : 0);
    }
}

TEST_F(CompletionTest, TemporariesAnEarlierInstallLeftAreRemoved) {
    WriteBytes(paths_.source, "new data");
    // The name to be removed is the target's own name, ".tmp", a number, a dash and six letters or
    // digits. Each of the others departs from that in one way: no ".tmp" part, a tail of eight
    // characters with a "!", or the name of another file in front. They have to survive the
    // install.
    const std::string ours = paths_.target + ".tmp4242-a1B2c3";
    const std::string others[] = {paths_.target + ".backup", paths_.target + ".tmp4242-notours!",
                                  (system_ / "other.dll.tmp4242-a1B2c3").string()};
    WriteBytes(ours, "half a copy");
    for (const std::string& other : others) {
        WriteBytes(other, "keep");
    }
    InstallDataFile(paths_);
    EXPECT_EQ(ReadBytes(paths_.target), "new data");
    EXPECT_FALSE(fs::exists(ours));
    for (const std::string& other : others) {
        EXPECT_TRUE(fs::exists(other)) << other;
    }
}

}  // namespace
}  // namespace quorvane::update
