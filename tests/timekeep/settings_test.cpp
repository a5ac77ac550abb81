// settings.set: the full file, short files, and the box clicks that loading
// causes.
#include "shared/line_list.h"
#include "shared/scrambler.h"
#include "support/test_support.h"
#include "timekeep/core/scheduler_log.h"
#include "timekeep/core/scheduler_settings.h"
#include "timekeep/core/secure_mail_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvane::timekeep {
namespace {

using Box = SchedulerSettings::Box;
using quorvane::test::TempDir;

// Gives a test a settings.set path in a fresh temporary folder, a settings object to load into and
// a record of the box clicks. The file does not exist until a test writes it, so a load or save
// without writeLines meets a missing file.
class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        settings.onBoxClicked = [this](Box box, bool checked) {
            clicks.emplace_back(box, checked);
        };
    }

    // The first n lines of a full file with every box set.
    void writeLines(std::size_t n) {
        // A line's place is its meaning: index 1 is RunStartup, 2 Email, 3 Login, 4 the user name,
        // 5 the SMTP server, 8 the scrambled password, 9 the last project folder, 11 the pause, 12
        // the report folder's box and 13 that folder.
        LineList lines{"0",
                       "1",
                       "1",
                       "1",
                       "user",
                       "smtp.example",
                       "me@example",
                       "pop.example",
                       ScrambleText("s3cret"),
                       "C:\\Projects",
                       "1",
                       "7",
                       "1",
                       "C:\\Reports",
                       "1",
                       "1"};
        lines.resize(n);
        SaveLines(path, lines);
    }

    // Values the file does not reach must stay as they were.
    void presetOtherValues() {
        settings.lastProjectDir = "kept dir";
        settings.reportDir = "kept reports";
        settings.setChecked(Box::Server, true);
        settings.setChecked(Box::Pause, true);
        settings.setChecked(Box::Directory, true);
        settings.setPauseText("12");
        settings.smtpServer = "kept smtp";
        // Comes last because the setChecked calls above can report clicks too, and the tests
        // compare this list with what loading alone caused.
        clicks.clear();
    }

    TempDir temp;
    std::string path = (temp / "settings.set").string();
    SchedulerSettings settings;
    std::vector<std::pair<Box, bool>> clicks;
};

TEST_F(SettingsTest, FullFileRoundTripsWithScrambledPassword) {
    writeLines(16);
    LoadSettings(settings, path);
    EXPECT_TRUE(settings.checked(Box::RunStartup));
    EXPECT_EQ(settings.password, "s3cret");
    EXPECT_EQ(settings.pausePosition(), 7);
    EXPECT_EQ(settings.reportDir, "C:\\Reports");
    EXPECT_TRUE(settings.checked(Box::Get));
    EXPECT_TRUE(settings.popControlsEnabled());

    // Read before the save, so the comparison shows that loading and saving again gives back the
    // same sixteen lines.
    const LineList before = LoadLines(path);
    SaveSettings(settings, path);
    EXPECT_EQ(LoadLines(path), before);
    EXPECT_EQ(before[8].find("s3cret"), std::string::npos);
}

// Some bytes of 128 and above scramble into CR or LF. Every password either
// reads back with all sixteen lines in place, or is refused, naming its
// position, before anything is written.
// Both files hold a password scrambled with a key anyone may know: made new,
// only their owner may read them.
TEST_F(SettingsTest, TheFilesThatHoldPasswordsAreMadeTheOwnersAlone) {
#ifdef _WIN32
    GTEST_SKIP() << "a file takes its folder's rights on Windows";
#else
    namespace fs = std::filesystem;
    // No file is written first, so both saves create theirs and the rights seen below are those
    // given at creation.
    settings.password = "s3cret";
    SaveSettings(settings, path);
    SecureMailSettings secure;
    secure.password = "s3cret";
    const fs::path securePath = temp / "securemail.set";
    SaveSecureMailSettings(secure, securePath);
    for (const fs::path& file : {fs::path(path), securePath}) {
        // The mask keeps the nine permission bits, and they must equal 0600: a file made 0644
        // would fail here.
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << file;
    }
#endif
}

// Tries 255 byte values at 17 positions, 4335 passwords in all, against one file.
// UnstorablePasswordPosition and SaveSettings have to agree: a position of 0 goes with a save that
// reads back, any other with an exception.
TEST_F(SettingsTest, APasswordNeverBreaksTheFile) {
    writeLines(16);
    LoadSettings(settings, path);
    int refused = 0;
    for (int byte = 1; byte < 256; ++byte) {
        // Counted from 1, as the reported position is: position 4 gives "ppp" and then the byte.
        // Seventeen goes one past the sixteen characters of the key compared below.
        for (std::size_t position = 1; position <= 17; ++position) {
            settings.password = std::string(position - 1, 'p') + static_cast<char>(byte);
            const std::size_t unstorable = UnstorablePasswordPosition(settings.password);
            // Taken anew in each round, since a save that worked has changed the password line.
            const LineList stored = LoadLines(path);
            try {
                SaveSettings(settings, path);
            } catch (const SettingsValueError& error) {
                ++refused;
                EXPECT_EQ(unstorable, position) << byte;
                EXPECT_NE(std::string(error.what()).find(std::to_string(position)),
                          std::string::npos);
                EXPECT_EQ(LoadLines(path), stored);
                continue;
            }
            EXPECT_EQ(unstorable, 0u) << byte << " at " << position;
            // A fresh object, so that a value the file lost can't be hidden by one left from an
            // earlier round.
            SchedulerSettings loaded;
            LoadSettings(loaded, path);
            // A line break in the stored password would make seventeen lines and push the project
            // folder from index 9 to 10, so the count is checked before the values.
            ASSERT_EQ(LoadLines(path).size(), 16u) << byte << " at " << position;
            EXPECT_EQ(loaded.password, settings.password) << byte << " at " << position;
            EXPECT_EQ(loaded.lastProjectDir, "C:\\Projects");
            EXPECT_EQ(loaded.reportDir, "C:\\Reports");
            EXPECT_TRUE(loaded.checked(Box::Get));
        }
    }
    EXPECT_EQ(refused, 2 * 17) << "a CR and an LF byte for each key position";
    // "Б" (0xC1) is refused at the fourth position with the built-in key.
    if (ScrambleKey() == "Tq8#vLm2Rz!4xWk7") {
        EXPECT_EQ(UnstorablePasswordPosition("abc\xC1"), 4u);
    }
}

TEST_F(SettingsTest, AFolderWithALineBreakIsNotWritten) {
    writeLines(16);
    const LineList stored = LoadLines(path);
    LoadSettings(settings, path);
    // Written out, this folder would take two lines and move the report folder from index 13 to
    // 14. Both ways of saving it must throw and leave the file unchanged.
    settings.lastProjectDir = "C:\\two\nlines";
    EXPECT_THROW(SaveSettings(settings, path), SettingsValueError);
    SchedulerLog log;
    EXPECT_THROW(SaveLogAndLastDir(log, settings.lastProjectDir, SchedulerFiles{temp.str()}),
                 FileError);
    EXPECT_EQ(LoadLines(path), stored);
}

TEST_F(SettingsTest, NineLines) {
    presetOtherValues();
    // The file ends with the password at index 8. The project folder, the Server box and the
    // report folder keep their preset values, while the preset Pause and Directory boxes are
    // cleared and the pause goes from "12" to "0".
    writeLines(9);
    LoadSettings(settings, path);
    EXPECT_EQ(settings.lastProjectDir, "kept dir");
    EXPECT_TRUE(settings.checked(Box::Server));
    EXPECT_FALSE(settings.checked(Box::Get));
    EXPECT_FALSE(settings.checked(Box::Pause));
    EXPECT_FALSE(settings.pauseControlsEnabled());
    EXPECT_EQ(settings.pauseText(), "0");
    EXPECT_EQ(settings.pausePosition(), 0);
    EXPECT_FALSE(settings.checked(Box::Directory));
    EXPECT_EQ(settings.reportDir, "kept reports");
    EXPECT_EQ(settings.password, "s3cret");
}

TEST_F(SettingsTest, FiveLinesStopAfterTheUserName) {
    presetOtherValues();
    // Ending at index 4 leaves Pause, its "12" and Directory as preset, unlike the nine-line file,
    // which clears them.
    writeLines(5);
    LoadSettings(settings, path);
    EXPECT_TRUE(settings.checked(Box::RunStartup));
    EXPECT_TRUE(settings.checked(Box::Email));
    EXPECT_TRUE(settings.checked(Box::Login));
    EXPECT_EQ(settings.userName, "user");
    EXPECT_EQ(settings.smtpServer, "kept smtp");
    EXPECT_TRUE(settings.checked(Box::Pause));
    EXPECT_EQ(settings.pauseText(), "12");
    EXPECT_TRUE(settings.checked(Box::Directory));
    // Loading counts as clicks on the boxes it changed, and only those.
    EXPECT_EQ(clicks, (std::vector<std::pair<Box, bool>>{
                          {Box::RunStartup, true}, {Box::Email, true}, {Box::Login, true}}));
}

TEST_F(SettingsTest, OnlyExactlyOneChecksABox) {
    for (const std::string line : {" 1", "true", "", "01"}) {
        // Checked beforehand, so that a cleared box can come from the load alone; Email is the
        // third line of this four-line file.
        settings.setChecked(Box::Email, true);
        SaveLines(path, LineList{"0", "1", line, "1"});
        LoadSettings(settings, path);
        EXPECT_FALSE(settings.checked(Box::Email)) << '"' << line << '"';
    }
}

TEST_F(SettingsTest, PauseThatIsNoNumberReadsAsZero) {
    for (const std::string line : {"ten", ""}) {
        writeLines(16);
        LineList lines = LoadLines(path);
        lines[11] = line;
        SaveLines(path, lines);
        LoadSettings(settings, path);
        EXPECT_EQ(settings.pauseText(), "0");
        EXPECT_EQ(settings.pausePosition(), 0);
    }
    // A typed number outside the arrows' range is kept as typed.
    settings.setPauseText("900");
    EXPECT_EQ(settings.pausePosition(), 900);
    // Setting by position is limited where typing is not: 900 becomes "500".
    settings.setPausePosition(900);
    EXPECT_EQ(settings.pauseText(), "500");
}

TEST_F(SettingsTest, DirectoryBoxNeedsItsFolderLine) {
    // Thirteen lines end at index 12, the box's own "1", with the folder at index 13 cut off.
    writeLines(13);
    LoadSettings(settings, path);
    EXPECT_FALSE(settings.checked(Box::Directory));
}

TEST_F(SettingsTest, MissingFileChangesNothing) {
    presetOtherValues();
    LoadSettings(settings, path);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(settings.pauseText(), "12");
}

TEST_F(SettingsTest, EnabledStatesFollowTheBoxes) {
    // Login alone enables neither group; the mail and POP controls open once Email is checked as
    // well.
    settings.setChecked(Box::Login, true);
    EXPECT_FALSE(settings.mailControlsEnabled());
    EXPECT_FALSE(settings.popControlsEnabled());
    settings.setChecked(Box::Email, true);
    EXPECT_TRUE(settings.mailControlsEnabled());
    EXPECT_TRUE(settings.popControlsEnabled());
    settings.setChecked(Box::Directory, true);
    const TickSettings tick = settings.tickSettings(true);
    EXPECT_TRUE(tick.emailReports && tick.saveReportsToDirectory && tick.onDemandRequested);
}

}  // namespace
}  // namespace quorvane::timekeep
