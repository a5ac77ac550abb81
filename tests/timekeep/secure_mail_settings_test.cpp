// securemail.set: the secure way's settings beside settings.set.
#include "shared/line_list.h"
#include "shared/scrambler.h"
#include "support/test_support.h"
#include "timekeep/core/secure_mail_settings.h"

#include <gtest/gtest.h>

namespace quorvane::timekeep {
namespace {

using platform::MailSecurity;
using quorvane::test::TempDir;

// Each test gets its own temporary folder, so a securemail.set exists only once the test has
// written one.
class SecureMailSettingsTest : public ::testing::Test {
protected:
    TempDir temp;
    std::string path = (temp / "securemail.set").string();
};

// The fourth line of the file is logIn, which the test never sets: the expected 1 shows that it is
// on by default. The second line holds the security as a number, 2 for ImplicitTls.
TEST_F(SecureMailSettingsTest, RoundTripsWithTheScrambledPasswordAndCrLf) {
    SecureMailSettings saved;
    saved.enabled = true;
    saved.security = MailSecurity::ImplicitTls;
    saved.port = 2465;
    saved.userName = "\xC8\xE2\xE0\xED@example.test";  // Cyrillic, code page 1251
    saved.password = "s3cret pass";
    SaveSecureMailSettings(saved, path);

    const std::string bytes = test::ReadBytes(path);
    EXPECT_EQ(bytes, "1\r\n2\r\n2465\r\n1\r\n\xC8\xE2\xE0\xED@example.test\r\n" +
                         ScrambleText("s3cret pass") + "\r\n");

    SecureMailSettings loaded;
    LoadSecureMailSettings(loaded, path);
    EXPECT_TRUE(loaded.enabled);
    EXPECT_EQ(loaded.security, MailSecurity::ImplicitTls);
    EXPECT_EQ(loaded.port, 2465);
    EXPECT_TRUE(loaded.logIn);
    EXPECT_EQ(loaded.userName, saved.userName);
    EXPECT_EQ(loaded.password, "s3cret pass");
}

// A field that can't be read falls back alone, and the port then follows the security that was
// read: "abc" beside 2 gives 465, and 99999 beside 0 gives 25. An unreadable or absent security
// line gives StartTls, not None. The last file starts with a blank, and " 1" does not count as 1,
// so the way stays off.
TEST_F(SecureMailSettingsTest, DamagedOrShortFilesNeverWeakenTheConnection) {
    struct Case {
        std::string file;
        MailSecurity security;
        int effectivePort;
        bool enabled;
    };
    const Case cases[] = {
        {"1\r\nplain\r\n\r\n", MailSecurity::StartTls, 587, true},
        {"1\r\n0\r\n99999\r\n", MailSecurity::None, 25, true},
        {"1\r\n2\r\nabc\r\n", MailSecurity::ImplicitTls, 465, true},
        {" 1\r\n", MailSecurity::StartTls, 587, false},
    };
    for (const Case& c : cases) {
        test::WriteBytes(path, c.file);
        SecureMailSettings loaded;
        LoadSecureMailSettings(loaded, path);
        EXPECT_EQ(loaded.security, c.security) << c.file;
        EXPECT_EQ(loaded.effectivePort(), c.effectivePort) << c.file;
        EXPECT_EQ(loaded.enabled, c.enabled) << c.file;
    }
    // A missing file changes nothing.
    SecureMailSettings untouched;
    // Set by hand so that a load which cleared the field for a missing file would show.
    untouched.enabled = true;
    LoadSecureMailSettings(untouched, (temp / "none.set").string());
    EXPECT_TRUE(untouched.enabled);
}

// A password byte that scrambles into a line break would cut the line: the
// file is not written at all, and the error never shows the password.
TEST_F(SecureMailSettingsTest, APasswordThatCannotBeStoredIsRefused) {
    test::WriteBytes(path, "kept");
    // The bad byte comes first, so it meets the first key byte. For CR, 13 - 40 is 0xE5 as a byte;
    // the XOR cancels out in scrambling, and 0xE5 + 40 is 0x10D, which is cut to 0x0D.
    const unsigned char key0 = static_cast<unsigned char>(ScrambleKey()[0]);
    for (const unsigned char lineEnd : {'\r', '\n'}) {
        SecureMailSettings settings;
        // Scrambling adds 40 after the XOR with the key byte.
        settings.password = std::string(1, static_cast<char>((lineEnd - 40) ^ key0)) + "tail";
        try {
            SaveSecureMailSettings(settings, path);
            ADD_FAILURE() << "stored a password that comes back cut";
        } catch (const StoreError& error) {
            EXPECT_EQ(std::string(error.what()).find("tail"), std::string::npos);
        }
    }
    // The old content is still there, so the refusal comes before the file is opened for writing.
    EXPECT_EQ(test::ReadBytes(path), "kept");
}

}  // namespace
}  // namespace quorvane::timekeep
