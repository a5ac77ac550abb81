// A full disk and a read-only folder under the scheduler's own files: every
// save keeps the old file whole, tells the user, and succeeds once the disk
// is fixed.
#include "window_fixture.h"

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

namespace quorvane::timekeep::test {
namespace {

using DiskFaultTest = WindowTest;

const char* const kSavedFiles[] = {"rules.sg", "check.txt",    "laststart.txt",
                                   "stat.txt", "settings.set", "emproject.txt"};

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
        auto contentOf = [&](const char* name) {
            return std::filesystem::exists(files.path(name)) ? read(name) : "(none)";
        };
        std::map<std::string, std::string> before;
        for (const char* name : kSavedFiles) {
            before[name] = contentOf(name);
        }
        dialogs.errors.clear();

        if (fault == Fault::Full) {
            disk.fill();
        } else if (!disk.setReadOnly(true)) {
            GTEST_SKIP() << "this process cannot make a folder read-only";
        }
        // One change for each file, then the saves that write them.
        auto changeAndSave = [&](const QString& mark) {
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
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
        EXPECT_EQ(lines("check.txt"), std::vector<std::string>{"0"});
        EXPECT_EQ(lines("stat.txt").front(), "log second");
        EXPECT_NE(read("settings.set").find("smtp.second"), std::string::npos);
        EXPECT_NE(read("emproject.txt").find("second@x#"), std::string::npos);
        for (const auto& entry : std::filesystem::directory_iterator(files.dir)) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << entry.path() << " left behind";
        }
        form.reset();
        rules = RulesTable();
    }
}

}  // namespace
}  // namespace quorvane::timekeep::test
