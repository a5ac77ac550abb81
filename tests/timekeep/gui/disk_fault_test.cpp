// A full disk and a read-only folder under the scheduler's own files: every
// save keeps the old file whole, tells the user, and succeeds once the disk
// is fixed.
#include "window_fixture.h"

#include "platform/folders.h"
#include "support/denied.h"
#include "support/small_disk.h"
#include "timekeep/gui/settingsfrm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <filesystem>
#include <map>
#include <optional>

#ifndef _WIN32
#include <sys/mount.h>
#endif

namespace quorvane::timekeep::test {
namespace {

using DiskFaultTest = WindowTest;

// The files compared before and during the fault. The list covers both those whose failed save
// must be named to the user and those that need only stay whole.
const char* const kSavedFiles[] = {"rules.sg", "check.txt",    "laststart.txt",
                                   "stat.txt", "settings.set", "emproject.txt"};

// For each fault the test writes the files once, records them, breaks the disk, changes and saves,
// and expects the recorded contents. It then repairs the disk and repeats the save with other
// values, which must arrive.
TEST_F(DiskFaultTest, EverySaveKeepsTheOldFileAndTellsTheUserUntilTheDiskIsFixed) {
    if (!quorvane::test::SmallDisk::Supported()) {
        GTEST_SKIP() << "no small disk to fill on this system";
    }
    enum class Fault { Full, ReadOnly };
    for (const Fault fault : {Fault::Full, Fault::ReadOnly}) {
        SCOPED_TRACE(fault == Fault::Full ? "full disk" : "read-only folder");
        addRule(Rule("a.vsq"));
        quorvane::test::SmallDisk disk(files.dir);
        TMainForm& window = open();
        TSettingsForm& settings = *window.settingsForm();
        settings.OkBtn->click();
        window.Timer1Timer();  // every file written once
        // A missing file gets a text of its own, so a file that first appears during the fault
        // fails the comparison too.
        auto contentOf = [&](const char* name) {
            return std::filesystem::exists(files.path(name)) ? read(name) : "(none)";
        };
        std::map<std::string, std::string> before;
        for (const char* name : kSavedFiles) {
            before[name] = contentOf(name);
        }
        // Drops messages from the setup, so that those checked below come from the failed saves.
        dialogs.errors.clear();

        if (fault == Fault::Full) {
            disk.fill();
        } else if (!disk.setReadOnly(true)) {
            GTEST_SKIP() << "this process cannot make a folder read-only";
        }
        // One change for each file, then the saves that write them.
        auto changeAndSave = [&](const QString& mark) {
            // In the second round the rule is already unchecked, so the "0" expected in check.txt
            // is the change that could not be saved in the first.
            window.RulesSg->model()->setData(window.RulesSg->model()->index(0, col::kProject),
                                             Qt::Unchecked, Qt::CheckStateRole);
            window.LogMemo->setPlainText("log " + mark);
            settings.EmailsMemo->setPlainText(mark + "@x");
            settings.SmtpEdt->setText("smtp." + mark);
            settings.OkBtn->click();
            window.Timer1Timer();
        };
        changeAndSave("first");

        for (const char* name : kSavedFiles) {
            EXPECT_EQ(contentOf(name), before[name]) << name << " must stay whole";
        }
        const QString told = dialogs.errors.join('\n');
        // Only these four must be named; rules.sg and laststart.txt are checked for their contents
        // alone.
        for (const char* name : {"check.txt", "stat.txt", "settings.set", "emproject.txt"}) {
            EXPECT_TRUE(told.contains(name)) << name << " not named in: " << told.toStdString();
        }

        if (fault == Fault::Full) {
            disk.makeRoom();
        } else {
            disk.setReadOnly(false);
        }
        dialogs.errors.clear();
        changeAndSave("second");
        // A repaired disk must be enough: the same window saves without an error and without a
        // restart.
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
        EXPECT_EQ(lines("check.txt"), std::vector<std::string>{"0"});
        EXPECT_EQ(lines("stat.txt").front(), "log second");
        EXPECT_NE(read("settings.set").find("smtp.second"), std::string::npos);
        EXPECT_NE(read("emproject.txt").find("second@x#"), std::string::npos);
        // A failed save must not leave its temporary file in the folder, and neither may the
        // successful one.
        for (const auto& entry : std::filesystem::directory_iterator(files.dir)) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << entry.path() << " left behind";
        }
        // The window goes before the disk does at the end of this round, and the emptied table
        // lets the next round's rule be row 1 again.
        form.reset();
        rules = RulesTable();
    }
}

#ifndef _WIN32
// A file bind-mounted read-only onto itself: no save can replace it.
class PinnedFile {
public:
    explicit PinnedFile(const std::string& path) : path_(path) {
        mounted_ = ::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0;
        // Linux ignores the read-only flag on the first bind mount, so a second call has to
        // remount it. Both need the right to mount; without it pinned() is false and the test
        // skips.
        pinned_ = mounted_ && ::mount(nullptr, path_.c_str(), nullptr,
                                      MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~PinnedFile() { unpin(); }
    bool pinned() const { return pinned_; }
    void unpin() {
        // Tests mounted_ and not pinned_, so a bind whose remount failed is undone as well. A
        // second call, such as the destructor's after an explicit unpin, does nothing.
        if (mounted_) {
            ::umount2(path_.c_str(), MNT_DETACH);
            mounted_ = pinned_ = false;
        }
    }

private:
    std::string path_;
    bool mounted_ = false;
    bool pinned_ = false;
};
#endif

// One (on), two (off), three (on); check.txt cannot be replaced and the
// first rule is deleted: rules.sg now lists two and three while check.txt
// still says 1, 0, 1. After a restart neither may run until the user says so.
TEST_F(DiskFaultTest, ASwitchFileLeftBehindNeverSwitchesARuleOn) {
#ifdef _WIN32
    GTEST_SKIP() << "a file is pinned with a bind mount, which Windows has not";
#else
    addRule(Rule("one.vsq"));
    addRule(Rule("two.vsq").disabled());
    addRule(Rule("three.vsq"));
    TMainForm& window = open();
    // Pinned only after the window is open, so the start itself meets an ordinary file.
    PinnedFile pinned(files.checks());
    if (!pinned.pinned()) {
        GTEST_SKIP() << "this process cannot bind-mount a file";
    }
    // Delete works on the selected rule, so row 1 is selected first.
    window.RulesSgClickCell(1, col::kProject);
    window.DeleteBtnClick();
    ASSERT_FALSE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.errors.join('\n').contains("check.txt"));
    EXPECT_EQ(lines("check.txt"), (std::vector<std::string>{"1", "0", "1"}));
    // The window is destroyed while the file is still pinned, so a save made on closing cannot
    // bring check.txt up to date and spoil the case.
    form.reset();
    pinned.unpin();
    dialogs.errors.clear();

    TMainForm& again = open();
    EXPECT_EQ(again.rules().text(col::kProject, 1), "two.vsq");
    // Read by position, the old marks 1, 0, 1 would switch on two.vsq, which the user had off, and
    // switch off three.vsq. With three marks for two rules the match is lost, so both stay off.
    EXPECT_FALSE(again.rules().ruleEnabled(1));
    EXPECT_FALSE(again.rules().ruleEnabled(2));
    ASSERT_EQ(dialogs.errors.size(), 1);
    // The count covers both remaining rules, including the one that was off before.
    EXPECT_TRUE(dialogs.errors.front().startsWith("2 rule(s)"))
        << dialogs.errors.front().toStdString();
#endif
}

// A file that is there but cannot be read is told once at start and is never
// written over: not by Add or Delete, not by closing, not by a tick, not by
// the settings' OK.
TEST_F(DiskFaultTest, AFileThatCannotBeReadIsToldOnceAndNeverWrittenOver) {
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"stat.txt", "13.12.2026 10:00:05 C:\\Sites\\a.vsq started\r\n"},
        {"settings.set",
         "0\r\n0\r\n1\r\n0\r\nuser\r\nsmtp.example\r\nme@example\r\n"
         "pop.example\r\n\r\nC:\\Sites\r\n1\r\n7\r\n1\r\nC:\\Reports\r\n0\r\n"
         "0\r\n"},
        {"emproject.txt", "$common e-mail!\r\n$a.vsq!x@example#\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addRule(Rule("a.vsq"));
        write(c.name, c.content);
        // Refused after the content is written and before the window opens, so the first read at
        // start is the one that fails.
        quorvane::test::ReadDenied denied(files.path(c.name));
        if (!denied.active()) {
            GTEST_SKIP() << "no read can be refused on this system";
        }
        TMainForm& window = open();
        // Counts the messages that name this case's file, so errors about other files do not
        // disturb the check.
        auto toldAbout = [&] { return dialogs.errors.filter(QString::fromLatin1(c.name)).size(); };
        EXPECT_EQ(toldAbout(), 1) << dialogs.errors.join('\n').toStdString();
        // The answer given to the file dialog that Add opens, set beforehand because the click
        // runs the whole exchange.
        dialogs.fileAnswers = {QString::fromStdString(
            SuiteDirOf(FromOsPath(files.dir)) + "projects" + platform::kPathSeparator + "b.vsq")};
        window.AddBtnClick();
        window.RulesSgClickCell(1, col::kProject);
        window.DeleteBtnClick();
        window.Timer1Timer();
        window.close();
        form.reset();
        // Still one message after adding, deleting, a tick, closing and destroying the window.
        EXPECT_EQ(toldAbout(), 1) << dialogs.errors.join('\n').toStdString();

        // The dialog's OK, with settings.set unreadable, says why nothing is stored.
        TMainForm& again = open();
        again.Timeschedulersettings1Click();
        again.settingsForm()->OkBtn->click();
        const bool settingsCase = std::string(c.name) == "settings.set";
        // The dialog stays open only when settings.set is the unreadable file; in the other cases
        // OK stores the settings and closes it.
        EXPECT_EQ(again.settingsForm()->isVisible(), settingsCase);
        form.reset();

        // The right to read must come back first, or the test could not compare the file either.
        denied.release();
        EXPECT_EQ(read(c.name), c.content);
        dialogs.errors.clear();
        rules = RulesTable();
    }
}

}  // namespace
}  // namespace quorvane::timekeep::test
