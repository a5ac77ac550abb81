// The settings dialog: enabling rules, the logon registration, OK, Cancel
// and Escape, the pause arrows and the recipient lists.
#include "window_fixture.h"

#include "gui_common/text.h"
#include "platform/folders.h"
#include "shared/codepage1251.h"
#include "timekeep/gui/settingsfrm.h"
#include "timekeep/gui/startup_registration.h"
#include "timekeep/gui/up_down.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

namespace quorvane::timekeep::test {
namespace {

using platform::Hive;

class SettingsDialogTest : public WindowTest {
protected:
    SettingsDialogTest() {
        // Sixteen lines, every box clear.
        write("settings.set",
              "0\r\n0\r\n0\r\n0\r\nuser\r\nsmtp\r\nme@example.com\r\npop\r\n\r\n\r\n0\r\n3\r\n0\r\n"
              "\r\n0\r\n0\r\n");
    }
    // Opens the window on first use only, so a test can add rules, files or registry keys before
    // its first call and have them read at start. The dialog belongs to the window: the reference
    // dies with form.
    TSettingsForm& dialog() {
        if (!form) {
            open();
        }
        return *form->settingsForm();
    }
    std::optional<std::string> runValue() {
        return registry.readString(Hive::CurrentUser, kRunKey, kRunValueName);
    }
};

TEST_F(SettingsDialogTest, BoxesEnableTheirControls) {
    TSettingsForm& d = dialog();
    // LoginChk stands among the mail controls because EmailChk enables it, and it in turn enables
    // the two controls in pop. The rules therefore form a chain of two steps.
    QWidget* const mail[] = {d.MailGr,    d.UserEdt,  d.SmtpEdt,   d.EmailEdt,
                             d.ProjectCb, d.LoginChk, d.EmailsMemo};
    QWidget* const pop[] = {d.PopEdt, d.PasswordEdt};
    // Counts the enabled controls, so a result equal to the array's length, 7 or 2, means that the
    // whole group is enabled, and 0 that none of it is.
    auto enabled = [](auto& controls) {
        int count = 0;
        for (QWidget* control : controls) {
            count += control->isEnabled() ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(enabled(mail), 0);
    EXPECT_EQ(enabled(pop), 0);

    d.EmailChk->setChecked(true);
    EXPECT_EQ(enabled(mail), 7);
    EXPECT_EQ(enabled(pop), 0);
    d.LoginChk->setChecked(true);
    EXPECT_EQ(enabled(pop), 2);
    d.LoginChk->setChecked(false);
    EXPECT_EQ(enabled(pop), 0);
    EXPECT_EQ(d.PopEdt->text(), "pop");
    // LoginChk is still checked when EmailChk is cleared, so the pop controls have to go dark
    // through the first box alone. The sum covers both groups: 0 of 9.
    d.LoginChk->setChecked(true);
    d.EmailChk->setChecked(false);
    EXPECT_EQ(enabled(mail) + enabled(pop), 0);

    EXPECT_FALSE(d.PauseEdt->isEnabled());
    d.PauseChk->setChecked(true);
    EXPECT_TRUE(d.PauseEdt->isEnabled());
    EXPECT_TRUE(d.PauseUD->isEnabled());
    EXPECT_FALSE(d.DirEdt->isEnabled());
    d.DirectoryChk->setChecked(true);
    EXPECT_TRUE(d.DirEdt->isEnabled());
    EXPECT_TRUE(d.dxButton3->isEnabled());

    // The running program reads the settings the controls show.
    EXPECT_TRUE(form->settings().checked(SchedulerSettings::Box::Pause));
    d.UserEdt->setText("someone");
    EXPECT_EQ(form->settings().userName, "someone");
}

TEST_F(SettingsDialogTest, RunOnStartupWritesAQuotedValueAndDeletesIt) {
    // The key has to exist beforehand: registering writes a value into it but does not create the
    // key, as the next test shows.
    registry.createKey(Hive::CurrentUser, kRunKey);
    TSettingsForm& d = dialog();
    d.RunStartupChk->setChecked(true);
    EXPECT_EQ(runValue(), "\"" + FromOsPath(files.dir / "timekeep") + "\" -min");
    d.RunStartupChk->setChecked(false);
    EXPECT_EQ(runValue(), std::nullopt);

    // This folder has a space in it. Without the opening quote the command line could be split
    // after "Program".
    EXPECT_EQ(RunAtLogonCommand("C:\\Program Files\\Suite\\timekeep", "timekeep.exe").substr(0, 1),
              "\"");
}

TEST_F(SettingsDialogTest, WithoutTheRunKeyNothingIsCreated) {
    TSettingsForm& d = dialog();
    d.RunStartupChk->setChecked(true);
    // A missing key is passed over quietly: the box stays checked and no error is shown, though no
    // value was written.
    EXPECT_FALSE(registry.keyExists(Hive::CurrentUser, kRunKey));
    EXPECT_TRUE(d.RunStartupChk->isChecked());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(SettingsDialogTest, CancelKeepsChangesInForceUntilTheDialogIsShownAgain) {
    registry.createKey(Hive::CurrentUser, kRunKey);
    TSettingsForm& d = dialog();
    // The file as it was before the dialog opened, to show that Cancel writes nothing to it.
    const std::string stored = read("settings.set");
    form->Timeschedulersettings1Click();
    ASSERT_TRUE(d.isVisible());
    d.RunStartupChk->setChecked(true);
    d.EmailChk->setChecked(true);
    d.dxButton2Click();

    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(read("settings.set"), stored);
    EXPECT_TRUE(form->settings().checked(SchedulerSettings::Box::Email));
    EXPECT_TRUE(runValue().has_value());

    // Showing the dialog loads the stored settings into the controls again. Clearing RunStartupChk
    // this way also deletes the logon value that checking it had written, so registry and box
    // agree again.
    form->Timeschedulersettings1Click();
    EXPECT_FALSE(d.RunStartupChk->isChecked());
    EXPECT_FALSE(d.EmailChk->isChecked());
    EXPECT_FALSE(d.UserEdt->isEnabled());
    EXPECT_FALSE(runValue().has_value());
}

TEST_F(SettingsDialogTest, OkStoresAndEscapeClosesFromAnyControl) {
    TSettingsForm& d = dialog();
    form->Timeschedulersettings1Click();
    d.PauseChk->setChecked(true);
    d.PauseEdt->setText("900");  // typed text is kept as typed
    d.OkBtn->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(lines("settings.set")[10], "1");
    EXPECT_EQ(lines("settings.set")[11], "900");

    form->Timeschedulersettings1Click();
    ASSERT_TRUE(d.isVisible());
    // The key goes to the memo and not to the dialog itself, so this holds only if Escape is
    // passed on from a control inside it.
    QTest::keyClick(d.EmailsMemo, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(SettingsDialogTest, PauseArrowsStayWithinOneToFiveHundred) {
    TSettingsForm& d = dialog();
    d.PauseChk->setChecked(true);
    // The arrows clamp their result to 1..500, while typed text is left alone until an arrow is
    // pressed. 900 with the down arrow therefore gives 500 and not 899, and 7 with the up arrow
    // gives 8.
    const struct {
        QString typed;
        QToolButton* arrow;
        QString shown;
    } steps[] = {
        {"500", d.PauseUD->upButton(), "500"},
        {"1", d.PauseUD->downButton(), "1"},
        {"900", d.PauseUD->downButton(), "500"},
        {"7", d.PauseUD->upButton(), "8"},
    };
    for (const auto& step : steps) {
        d.PauseEdt->setText(step.typed);
        step.arrow->click();
        EXPECT_EQ(d.PauseEdt->text(), step.shown) << step.typed.toStdString();
    }
    EXPECT_EQ(form->settings().pausePosition(), 8);
}

TEST_F(SettingsDialogTest, ProjectsAreListedWithoutRegardToCaseAndAddressesStoredAsTyped) {
    addRule(Rule("beta.vsq"));
    addRule(Rule("Alpha.vsq"));
    // A record is $name!addresses, with a # after each address. Alpha.vsq has no record yet but is
    // listed all the same, because the list takes in the rules too.
    write("emproject.txt", "$common e-mail!\r\n$beta.vsq!b@example.com#junk\r\n");
    TSettingsForm& d = dialog();
    QStringList items;
    for (int i = 0; i < d.ProjectCb->count(); ++i) {
        items << d.ProjectCb->itemText(i);
    }
    EXPECT_EQ(items, (QStringList{"Alpha.vsq", "beta.vsq", "common e-mail"}));

    d.ProjectCb->setCurrentIndex(1);
    EXPECT_EQ(d.EmailsMemo->toPlainText(), "b@example.com");
    // Showing a record rewrites it from what is shown.
    EXPECT_EQ(lines("emproject.txt")[1], "$beta.vsq!b@example.com#");

    d.ProjectCb->setCurrentIndex(0);
    // The memo takes typed keys only while it is enabled, which needs the mail box checked first.
    d.EmailChk->setChecked(true);
    QTest::keyClicks(d.EmailsMemo, "a@x");
    // Alpha.vsq had no record, so its first one is added after the two existing lines, at index 2.
    EXPECT_EQ(lines("emproject.txt")[2], "$Alpha.vsq!a@x#");
    // An empty line keeps its own #, so the three lines a, empty and b are stored as a##b#.
    d.EmailsMemo->setPlainText("a\n\nb");
    EXPECT_EQ(lines("emproject.txt")[2], "$Alpha.vsq!a##b#");
}

TEST_F(SettingsDialogTest, BrowseFillsTheReportFolderAndKeepsItWhenCancelled) {
    TSettingsForm& d = dialog();
    // One answer for two clicks: the second finds none left and counts as cancelled.
    dialogs.folderAnswers = {"/reports/here"};
    d.dxButton3Click();
    EXPECT_EQ(d.DirEdt->text(), QDir::toNativeSeparators("/reports/here"));
    EXPECT_EQ(form->settings().reportDir, QDir::toNativeSeparators("/reports/here").toStdString());
    d.dxButton3Click();  // cancelled
    EXPECT_EQ(d.DirEdt->text(), QDir::toNativeSeparators("/reports/here"));
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The second browse starts at the desktop again, not at the folder chosen by the first.
    EXPECT_EQ(dialogs.folderStartDirs, QStringList({desktop, desktop}))
        << "the browser starts at the desktop";
}

TEST_F(SettingsDialogTest, OkRefusesAPasswordThatWouldBreakTheFileNamingThePosition) {
    TSettingsForm& d = dialog();
    form->Timeschedulersettings1Click();
    const std::string before = read("settings.set");
    // A byte that breaks the line at the fourth position, whatever the key.
    std::string password = "abc";
    // A position of 0 means that the password can be stored. The loop stops at the first byte from
    // 128 up that gives another result; the assertion after it fails if no byte does. Positions
    // count from 1, so the byte after "abc" is at 4.
    for (int byte = 128; byte < 256 && UnstorablePasswordPosition(password) == 0; ++byte) {
        password = "abc" + std::string(1, static_cast<char>(byte));
    }
    ASSERT_EQ(UnstorablePasswordPosition(password), 4u);
    d.PasswordEdt->setText(gui::ToQString(password));
    d.OkBtn->click();
    EXPECT_TRUE(d.isVisible()) << "the dialog stays for another password";
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().contains("position 4"))
        << dialogs.errors.front().toStdString();
    EXPECT_EQ(read("settings.set"), before);
}

}  // namespace
}  // namespace quorvane::timekeep::test
