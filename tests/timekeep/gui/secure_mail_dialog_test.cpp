// The settings dialog's group for the secure way to send.
#include "window_fixture.h"

#include "shared/codepage1251.h"
#include "shared/scrambler.h"
#include "timekeep/gui/settingsfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

namespace quorvane::timekeep::test {
namespace {

// The third line is the e-mail box, off here, and the fourth the classic POP3 log-in, on. The
// tests below depend on both.
const std::string kSettingsSet =
    "0\r\n0\r\n0\r\n1\r\nuser\r\nsmtp\r\nme@example.com\r\npop\r\n\r\n\r\n0\r\n3\r\n0\r\n"
    "\r\n0\r\n0\r\n";

class SecureMailDialogTest : public WindowTest {
protected:
    SecureMailDialogTest() { write("settings.set", kSettingsSet); }
    TSettingsForm& dialog() {
        // The window is opened by the first call; a later call gives the same dialog and does not
        // start again from the file.
        if (!form) {
            open();
        }
        return *form->settingsForm();
    }
};

TEST_F(SecureMailDialogTest, TheGroupFollowsItsBoxesAndTheSecurityPicksThePort) {
    TSettingsForm& d = dialog();
    QWidget* const group[] = {d.SecureGr, d.SecurityCb, d.PortEdt};
    QWidget* const logIn[] = {d.SecureLoginChk, d.SecureUserEdt, d.SecurePasswordEdt};
    auto enabled = [](auto& controls) {
        int count = 0;
        for (QWidget* control : controls) {
            count += control->isEnabled() ? 1 : 0;
        }
        return count;
    };
    EXPECT_FALSE(d.SecureChk->isEnabled());
    d.EmailChk->setChecked(true);
    EXPECT_TRUE(d.SecureChk->isEnabled());
    EXPECT_EQ(enabled(group) + enabled(logIn), 0);
    EXPECT_TRUE(d.PopEdt->isEnabled()) << "the classic POP3 log-in is on in settings.set";

    d.SecureChk->setChecked(true);
    EXPECT_EQ(enabled(group), 3);
    EXPECT_EQ(enabled(logIn), 3);
    EXPECT_EQ(d.SecureUserEdt->text(), "user") << "prefilled from the mail account";
    EXPECT_FALSE(d.LoginChk->isEnabled() || d.PopEdt->isEnabled() || d.PasswordEdt->isEnabled())
        << "the POP3 log-in belongs to the classic way";

    const struct {
        int index;
        QString port;
        int logInEnabled;
    } choices[] = {
        {0, "25", 1}, {2, "465", 3}, {1, "587", 3}};  // none: only the box, to turn it off
    for (const auto& choice : choices) {
        d.SecurityCb->setCurrentIndex(choice.index);
        EXPECT_EQ(d.PortEdt->text(), choice.port);
        EXPECT_EQ(enabled(logIn), choice.logInEnabled) << choice.index;
    }
    d.PortEdt->setText("2525");
    EXPECT_EQ(form->settings().secureMail.effectivePort(), 2525);
    d.SecureLoginChk->setChecked(false);
    EXPECT_FALSE(d.SecureUserEdt->isEnabled() || d.SecurePasswordEdt->isEnabled());

    d.SecureChk->setChecked(false);
    EXPECT_EQ(enabled(group), 0);
    EXPECT_TRUE(d.LoginChk->isEnabled() && d.PopEdt->isEnabled());
}

TEST_F(SecureMailDialogTest, OkStoresTheGroupInItsOwnFileAndSettingsSetStaysAsItWas) {
    TSettingsForm& d = dialog();
    form->Timeschedulersettings1Click();
    d.EmailChk->setChecked(true);
    d.SecureChk->setChecked(true);
    d.SecurityCb->setCurrentIndex(2);
    d.SecureUserEdt->setText("mailer@example.com");
    d.SecurePasswordEdt->setText("pa55");
    d.OkBtn->click();
    EXPECT_FALSE(d.isVisible());
    // One value a line: the secure box, the index of the security choice, the port, the log-in
    // box, the user name and the scrambled password.
    EXPECT_EQ(read("securemail.set"),
              "1\r\n2\r\n465\r\n1\r\nmailer@example.com\r\n" + ScrambleText("pa55") + "\r\n");
    std::string classic = kSettingsSet;
    // Each line "0\r\n" has three characters, so the nine replaced from the start of the text are
    // the first three lines.
    classic.replace(classic.find("0\r\n0\r\n0\r\n"), 9, "0\r\n0\r\n1\r\n");  // only the e-mail box
    EXPECT_EQ(read("settings.set"), classic);

    // Showing the dialog again reads the stored values back.
    d.SecurePasswordEdt->setText("changed");
    d.SecureChk->setChecked(false);
    form->Timeschedulersettings1Click();
    EXPECT_TRUE(d.SecureChk->isChecked());
    EXPECT_EQ(d.SecurityCb->currentIndex(), 2);
    EXPECT_EQ(form->settings().secureMail.password, "pa55");
}

TEST_F(SecureMailDialogTest, APasswordThatCannotBeStoredKeepsTheDialogOpen) {
    TSettingsForm& d = dialog();
    form->Timeschedulersettings1Click();
    // A first byte that scrambles into a CR.
    const char cut = static_cast<char>((13 - 40) ^ static_cast<unsigned char>(ScrambleKey()[0]));
    // Scrambling is run backwards to get this byte: CR is 13, 13 - 40 is -27, and that combined by
    // XOR with the first key byte gives the character to type. The edit box holds Unicode, so the
    // byte is converted from code page 1251. A CR in the scrambled text would break the line it is
    // stored on.
    d.SecurePasswordEdt->setText(QString::fromStdU16String(Cp1251ToUtf16(std::string(1, cut))) +
                                 "x");
    d.OkBtn->click();
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains("password"));
    // The password is refused before anything is written, so no half-filled file is left.
    EXPECT_FALSE(std::filesystem::exists(files.path("securemail.set")));
}

TEST_F(SecureMailDialogTest, ALogInWithoutSecurityIsRefusedAtOkUntilTurnedOff) {
    TSettingsForm& d = dialog();
    form->Timeschedulersettings1Click();
    d.EmailChk->setChecked(true);
    d.SecureChk->setChecked(true);
    d.SecurityCb->setCurrentIndex(0);
    ASSERT_TRUE(d.SecureLoginChk->isChecked());
    d.OkBtn->click();
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains("only made over TLS"))
        << dialogs.errors[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(files.path("securemail.set")));

    d.SecureLoginChk->setChecked(false);
    d.OkBtn->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(read("securemail.set").substr(0, 13), "1\r\n0\r\n25\r\n0\r\n");
}

}  // namespace
}  // namespace quorvane::timekeep::test
