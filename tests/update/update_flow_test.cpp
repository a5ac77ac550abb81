#include "gui_test_support.h"
#include "shared/os_calls.h"
#include "support/denied.h"
#include "support/russian_translation.h"
#include "support/servers.h"
#include "support/small_disk.h"
#include "update/core/bounds.h"
#include "update/core/download.h"
#include "update/core/update_paths.h"
#include "update/gui/Copyfrm.h"
#include "update/gui/Updatefrm.h"
#include "update_signing.h"
#include "updater_fixture.h"
#include "zip_maker.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

namespace quorvane::update {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Runs action once widget shows, checking from the event loop (a modal
// dialog's own loop included).
void WhenVisible(QWidget& widget, std::function<void()> action) {
    // The timer has no parent and deletes itself after firing once. Until then it holds widget by
    // reference and a copy of action, so the widget and whatever action captures must live until
    // the widget shows.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, &widget, action] {
        if (widget.isVisible()) {
            // Stopped before action runs: action may click a button that spins the event loop
            // again, and a timer still running would then start it a second time. deleteLater is
            // used because this code runs inside the timer's own signal.
            timer->stop();
            timer->deleteLater();
            action();
        }
    });
    timer->start();
}

// Listens on a free loopback port and never accepts: a download against it
// is surely still running until the listener is stopped, which refuses what
// waits in its queue and so fails the download.
const char* const kSilentListener =
    "import socket,time\n"
    "s=socket.socket(); s.bind(('127.0.0.1',0)); s.listen(4)\n"
    "print(s.getsockname()[1], flush=True)\n"
    "time.sleep(600)\n";

class UpdateFlowTest : public ::testing::Test {
protected:
    UpdateFlowTest() {
        form_.setCopyForm(&copyForm_);
        env_.setUpdateSite(server_.url(""));
        WriteBytes(env_.shared() / "lastupd.dat", "#01.04.2026");
        WriteBytes(env_.shared() / "newupd.dat", "old\r\n\r\n\r\nusual#01.05.2026#data\r\n");
        form_.show();
    }

    QApplication& app_ = test::TestApplication();
    test::UpdaterFixture env_;
    test::HttpTestServer server_;
    UpdateSession session_;
    test::RecordingDialogs dialogs_;
    TUpdateForm form_{session_, dialogs_};
    TCopyForm copyForm_{session_, dialogs_, &form_};
};

TEST_F(UpdateFlowTest, UpdateDownloadsUnpacksInstallsAndEnds) {
    env_.createVendorKey();
    std::string data(300000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(i * 31 % 256);
    }
    test::MakeZip(server_.root() / "qorb.zip", {{"base/qorb.upd", data, true}});
    test::PublishSignedUpdate(server_.root(), "upd-2026-05\r\nline 2\r\n");
    WriteBytes(env_.system() / "morvatel.dll", "old data");

    bool dialogShown = false;
    WhenVisible(copyForm_, [&] {
        dialogShown = true;
        EXPECT_EQ(session_.NewUpdContent, "upd-2026-05\r\nline 2\r\n");
        copyForm_.dxButton2->click();
    });
    form_.dxButton2->click();

    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join("; ").toStdString();
    EXPECT_EQ(dialogs_.messages, QStringList{"Database update has been successfully completed"});
    EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), data);
    EXPECT_EQ(env_.currentUpdate(), "upd-2026-05");
    // The site announced the length: the gauge is full with the whole archive.
    EXPECT_EQ(form_.ProgressBar->value(), 100);
    const QString kilobytes = QString::number(
        static_cast<double>(std::filesystem::file_size(server_.root() / "qorb.zip")) / 1024, 'f',
        1);
    EXPECT_TRUE(form_.GaugeLbl->text().startsWith(kilobytes + " of " + kilobytes + " KB"))
        << form_.GaugeLbl->text().toStdString();
    EXPECT_FALSE(form_.isVisible()) << "the program should end with the dialog";
    EXPECT_FALSE(copyForm_.isVisible());
}

// A site sending about 200,000 bytes a second: while the archive comes, the
// gauge climbs through its share and the line beside it tells the speed.
TEST_F(UpdateFlowTest, WhileTheArchiveComesTheGaugeShowsItsShareAndTheSpeed) {
    env_.createVendorKey();
    test::MakeZip(server_.root() / "qorb.zip", {{"qorb.upd", std::string(400000, 'u'), true}});
    WriteBytes(server_.root() / "qorb.zip.serve", "pace=20000,100");
    test::PublishSignedUpdate(server_.root(), "upd\r\n");
    std::vector<int> gauges;
    QStringList lines;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        gauges.push_back(form_.ProgressBar->value());
        lines << form_.GaugeLbl->text();
    });
    watch.start(50);
    WhenVisible(copyForm_, [&] { copyForm_.dxButton2->click(); });
    form_.dxButton2->click();

    EXPECT_EQ(dialogs_.messages, QStringList{"Database update has been successfully completed"});
    EXPECT_TRUE(std::is_sorted(gauges.begin(), gauges.end()));
    EXPECT_TRUE(std::any_of(gauges.begin(), gauges.end(), [](int g) { return g > 20 && g < 80; }))
        << "the share between the ends";
    EXPECT_EQ(form_.ProgressBar->value(), 100);
    const bool toldSpeed = std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        return line.contains(" of ") && line.contains("KB/s, about ") && line.endsWith(" s left");
    });
    EXPECT_TRUE(toldSpeed) << lines.join(" / ").toStdString();
}

TEST_F(UpdateFlowTest, CancellingTheDialogEndsWithoutInstalling) {
    test::MakeZip(server_.root() / "qorb.zip", {{"qorb.upd", "new data"}});
    test::PublishSignedUpdate(server_.root(), "upd\r\n");
    WhenVisible(copyForm_, [&] { copyForm_.dxButton1->click(); });
    form_.dxButton2->click();

    EXPECT_FALSE(std::filesystem::exists(env_.system() / "morvatel.dll"));
    EXPECT_FALSE(form_.isVisible());
    EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(UpdateFlowTest, AnErrorStatusGivesOneMessageAndUpdateCanBePressedAgain) {
    // No list on the site: the archive arrives, the list fails.
    test::MakeZip(server_.root() / "qorb.zip", {{"qorb.upd", "new data"}});
    form_.dxButton2->click();

    EXPECT_EQ(dialogs_.messages, QStringList{"Can't connect to server"});
    EXPECT_TRUE(std::filesystem::exists(env_.work() / "qorb.zip"));
    EXPECT_FALSE(std::filesystem::exists(env_.work() / "qorb.upd")) << "nothing is unpacked";
    EXPECT_TRUE(form_.isVisible());
    EXPECT_TRUE(form_.dxButton2->isEnabled());

    // Pressed again with the list in place, it goes through.
    test::PublishSignedUpdate(server_.root(), "upd\r\n");
    WhenVisible(copyForm_, [&] { copyForm_.dxButton1->click(); });
    form_.dxButton2->click();
    EXPECT_EQ(ReadBytes(env_.work() / "qorb.upd"), "new data");
    EXPECT_FALSE(form_.isVisible());
}

// A redirect without a target, or an answer without content, is no file:
// the download fails as any other, and nothing is installed or recorded.
TEST_F(UpdateFlowTest, ARedirectWithoutATargetOrNoContentInstallsNothing) {
    env_.createVendorKey();
    WriteBytes(env_.system() / "morvatel.dll", "old data");
    WriteBytes(env_.work() / "qorb.upd", "unpacked before");
    const struct {
        const char* file;
        const char* answer;
    } cases[] = {
        {"newupd.dat", "302"},
        {"newupd.dat", "302 empty"},
        {"newupd.dat", "204"},
        {"qorb.zip", "302 empty"},
    };
    // Were the dialog shown, it would install at once.
    int dialogShown = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (copyForm_.isVisible()) {
            ++dialogShown;
            copyForm_.dxButton2->click();
        }
    });
    watch.start(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.answer);
        test::MakeZip(server_.root() / "qorb.zip", {{"qorb.upd", "new data"}});
        test::PublishSignedUpdate(server_.root(), "upd-new\r\n");
        WriteBytes(server_.root() / (std::string(c.file) + ".status"), c.answer);
        dialogs_.messages.clear();
        form_.dxButton2->click();

        EXPECT_EQ(dialogShown, 0);
        EXPECT_EQ(dialogs_.messages, QStringList{"Can't connect to server"});
        EXPECT_TRUE(dialogs_.errors.isEmpty());
        EXPECT_TRUE(form_.isVisible());
        EXPECT_EQ(ReadBytes(env_.work() / "qorb.upd"), "unpacked before");
        EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), "old data");
        EXPECT_EQ(env_.currentUpdate(), std::nullopt);
        std::filesystem::remove(server_.root() / (std::string(c.file) + ".status"));
    }
}

TEST_F(UpdateFlowTest, ABodyThatIsNoZipIsShownAsAnError) {
    WriteBytes(server_.root() / "qorb.zip", "<html>maintenance</html>");
    test::PublishSignedUpdate(server_.root(), "upd\r\n");
    form_.dxButton2->click();

    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_EQ(dialogs_.errors.size(), 1);
    EXPECT_FALSE(copyForm_.isVisible());
    EXPECT_TRUE(form_.isVisible());
}

// The archive's own fault, told in Russian but for the library's own words.
TEST_F(UpdateFlowTest, ABrokenArchiveIsToldInTheUsersLanguage) {
    const quorvane::test::RussianTranslation russian("update");
    ASSERT_TRUE(russian.installed());
    WriteBytes(server_.root() / "qorb.zip", "<html>maintenance</html>");
    test::PublishSignedUpdate(server_.root(), "upd\r\n");
    form_.dxButton2->click();

    ASSERT_EQ(dialogs_.errors.size(), 1);
    const QString box = dialogs_.errors.front();
    EXPECT_TRUE(box.startsWith(QString::fromUtf8("Не удаётся открыть архив \"")))
        << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("Cannot"))) << box.toStdString();
}

TEST_F(UpdateFlowTest, WhileADownloadRunsTheWindowLivesAndUpdateCannotStartAgain) {
    test::ServerProcess silent({"/usr/bin/python3", "-c", kSilentListener}, true);
    env_.setUpdateSite("http://127.0.0.1:" + std::to_string(silent.port()));
    bool checked = false;
    QTimer::singleShot(50, [&] {
        // This runs from the event loop while the download waits.
        checked = true;
        EXPECT_TRUE(form_.downloading());
        EXPECT_FALSE(form_.dxButton2->isEnabled());
        form_.dxButton2Click();    // a second press returns at once
        form_.dxButton1->click();  // Cancel: the download ends, then the window closes
        EXPECT_TRUE(form_.isVisible());
    });
    form_.dxButton2->click();

    EXPECT_TRUE(checked);
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << "a cancel is no connection failure";
    EXPECT_FALSE(copyForm_.isVisible());
    EXPECT_FALSE(form_.isVisible());
}

// A second updater started in the same folder while the first downloads
// says so and touches nothing; once the first has ended, the folder is free.
TEST_F(UpdateFlowTest, ASecondUpdaterInTheSameFolderWaitsForTheFirst) {
    test::ServerProcess silent({"/usr/bin/python3", "-c", kSilentListener}, true);
    env_.setUpdateSite("http://127.0.0.1:" + std::to_string(silent.port()));
    UpdateSession otherSession;
    test::RecordingDialogs otherDialogs;
    TUpdateForm other(otherSession, otherDialogs);
    other.show();
    bool checked = false;
    QTimer::singleShot(50, [&] {
        checked = true;
        ASSERT_TRUE(form_.downloading());
        other.dxButton2->click();
        EXPECT_FALSE(other.downloading());
        EXPECT_TRUE(other.dxButton2->isEnabled());
        ASSERT_EQ(otherDialogs.messages.size(), 1);
        const QString message = otherDialogs.messages.front().remove(QChar(0x200B));
        EXPECT_TRUE(message.startsWith("Another copy of the updater is updating in"))
            << message.toStdString();
        EXPECT_TRUE(form_.downloading()) << "the first goes on";
        form_.dxButton1->click();
    });
    form_.dxButton2->click();

    EXPECT_TRUE(checked);
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    std::error_code error;
    EXPECT_NE(os::HoldFile(env_.work() / kUpdateHoldName, error), nullptr) << error.message();
}

TEST_F(UpdateFlowTest, DiskFaultsAreToldAndTheNextTrySucceedsOnceFixed) {
    if (!test::SmallDisk::Supported()) {
        GTEST_SKIP() << "no small disk to fill on this system";
    }
    env_.createVendorKey();
    const std::string data(300000, 'n');
    test::MakeZip(server_.root() / "qorb.zip", {{"qorb.upd", data, true}});
    test::PublishSignedUpdate(server_.root(), "upd-new\r\n");

    enum class Fault { FullWorkingFolder, ReadOnlyWorkingFolder, FullSystemFolder };
    for (const Fault fault :
         {Fault::FullWorkingFolder, Fault::ReadOnlyWorkingFolder, Fault::FullSystemFolder}) {
        SCOPED_TRACE(static_cast<int>(fault));
        WriteBytes(env_.system() / "morvatel.dll", "old data");
        const bool inSystem = fault == Fault::FullSystemFolder;
        const std::filesystem::path folder = inSystem ? env_.system() : env_.work();
        // Left last, after the small disk is gone, so the next round starts in
        // a folder that still exists.
        const test::CurrentDirGuard outside(std::filesystem::temp_directory_path());
        // The working folder's disk holds the room the updater leaves free
        // besides, or no download would begin there at all.
        test::SmallDisk disk(folder, 2 * 1024 * 1024 + (inSystem ? 0 : kFreeRoomReserveBytes));
        if (inSystem && !disk.mounted()) {
            continue;  // a file-size limit would stop the download first
        }
        const test::CurrentDirGuard cwd(env_.work());  // onto the small disk
        auto fix = [&] {
            disk.makeRoom();
            disk.setReadOnly(false);
        };
        if (fault == Fault::ReadOnlyWorkingFolder) {
            if (!disk.setReadOnly(true)) {
                continue;  // this process cannot make a folder read-only
            }
        } else {
            disk.fill();
        }
        dialogs_.messages.clear();
        dialogs_.errors.clear();
        TUpdateForm form(session_, dialogs_);
        TCopyForm copyForm(session_, dialogs_, &form);
        form.setCopyForm(&copyForm);
        form.show();
        WhenVisible(copyForm, [&] {
            copyForm.dxButton2->click();
            if (inSystem) {
                // The old data file stays whole, and the full disk is named
                // rather than the modules blamed.
                EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), "old data");
                EXPECT_TRUE(dialogs_.messages.isEmpty());
                EXPECT_EQ(dialogs_.errors.size(), 1);
                if (!dialogs_.errors.isEmpty()) {
                    const QString error = dialogs_.errors.front().remove(QChar(0x200B));
                    EXPECT_TRUE(error.startsWith("The disk is full"));
                    EXPECT_TRUE(error.contains(QString::fromStdString(env_.system().string())))
                        << error.toStdString();
                }
                dialogs_.errors.clear();
                EXPECT_TRUE(copyForm.isVisible());
                fix();
                copyForm.dxButton2->click();
            }
        });
        form.dxButton2->click();

        if (!inSystem) {
            // The archive could not be saved: said as it is, not as a server
            // fault. A full disk is seen before the first byte is written.
            ASSERT_EQ(dialogs_.errors.size(), 1);
            const QString error = QString(dialogs_.errors.front()).remove(QChar(0x200B));
            if (fault == Fault::FullWorkingFolder && disk.mounted()) {
                EXPECT_TRUE(
                    error.startsWith("The update was refused: the disk of the updater's "
                                     "folder has room for"))
                    << error.toStdString();
            } else {
                EXPECT_TRUE(error.contains("qorb.zip")) << error.toStdString();
            }
            EXPECT_TRUE(dialogs_.messages.isEmpty());
            EXPECT_TRUE(form.isVisible());
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                EXPECT_EQ(entry.path().filename().string().find("qorb"), std::string::npos)
                    << entry.path() << " left behind";
            }
            fix();
            dialogs_.errors.clear();
            form.dxButton2->click();
        }
        EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join('\n').toStdString();
        ASSERT_FALSE(dialogs_.messages.isEmpty());
        EXPECT_EQ(dialogs_.messages.back(), "Database update has been successfully completed");
        EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), data);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(UpdateFlowTest, CancelEndsATrickleDownloadAtOnceAndLeavesNoPartialFile) {
    // Ten kilobytes a second: the read time-out never fires, and the whole
    // archive would take minutes. The site names no version of it, so the
    // part cannot be continued later and is not kept.
    env_.setUpdateSite(server_.url("/slow/1000000"));
    WriteBytes(env_.work() / "qorb.zip.part1-1", "left by a download that died long ago");
    std::filesystem::last_write_time(
        env_.work() / "qorb.zip.part1-1",
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    form_.ProgressBar->setValue(0);
    auto* watch = new QTimer(&form_);
    watch->setInterval(5);
    QObject::connect(watch, &QTimer::timeout, [&] {
        if (form_.ProgressBar->value() > 0 || !form_.isVisible()) {
            watch->stop();
            form_.dxButton1->click();
        }
    });
    watch->start();
    form_.dxButton2->click();

    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_TRUE(dialogs_.errors.isEmpty());
    EXPECT_FALSE(form_.isVisible());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(env_.work())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_TRUE(left.empty()) << left.front() << " was left in the working folder";
}

// Whatever the site does wrong, the download ends in its one message, the
// window handles its events during the wait, Update can be pressed again, and
// the installed data, the update lists and the working folder are as before.
TEST_F(UpdateFlowTest, SiteFaultsEndInOneMessageAndLoseNothing) {
    WriteBytes(env_.system() / "morvatel.dll", "old data");
    WriteBytes(env_.work() / "qorb.upd", "unpacked before");
    form_.setDownloadLimits({1000, 300});
    const auto listing = [this] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(env_.work())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    };
    const std::set<std::string> before = listing();
    for (const char* fault : {"silent", "cut", "404", "500", "loop", "huge-header"}) {
        SCOPED_TRACE(fault);
        test::ServerProcess site(
            {"/usr/bin/python3", std::string(QUORVANE_TEST_SERVERS_DIR) + "/fault_server.py",
             "http", fault},
            true);
        env_.setUpdateSite("http://127.0.0.1:" + std::to_string(site.port()));
        dialogs_.messages.clear();
        int beats = 0;
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, [&] { ++beats; });
        beat.start(10);
        form_.dxButton2->click();

        if (std::string(fault) == "silent") {
            EXPECT_GT(beats, 10) << "the window's events were handled during the wait";
        }
        EXPECT_EQ(dialogs_.messages, QStringList{"Can't connect to server"});
        EXPECT_TRUE(form_.isVisible());
        EXPECT_TRUE(form_.dxButton2->isEnabled());
        EXPECT_FALSE(copyForm_.isVisible());
        EXPECT_EQ(listing(), before) << "no archive, whole or cut, and no temporary is left";
        EXPECT_EQ(ReadBytes(env_.work() / "qorb.upd"), "unpacked before");
        EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), "old data");
        EXPECT_EQ(ReadBytes(env_.shared() / "lastupd.dat"), "#01.04.2026");
        EXPECT_EQ(ReadBytes(env_.shared() / "newupd.dat"),
                  "old\r\n\r\n\r\nusual#01.05.2026#data\r\n");
    }
}

// A connection cut at half: the part stays, and the next Update asks the
// site for the rest only and installs the whole data file.
TEST_F(UpdateFlowTest, UpdateAgainAfterACutConnectionFetchesOnlyTheRest) {
    env_.createVendorKey();
    std::string data(300000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(i * 31 % 251);
    }
    test::MakeZip(server_.root() / "qorb.zip", {{"qorb.upd", data, true}});
    test::PublishSignedUpdate(server_.root(), "upd-2026-06\r\n");
    const std::size_t half = std::filesystem::file_size(server_.root() / "qorb.zip") / 2;
    WriteBytes(server_.root() / "qorb.zip.serve", "cut=" + std::to_string(half));
    form_.dxButton2->click();

    EXPECT_EQ(dialogs_.messages, QStringList{"Can't connect to server"});
    EXPECT_EQ(std::filesystem::file_size(env_.work() / "qorb.zip.part"), half);

    std::filesystem::remove(server_.root() / "qorb.zip.serve");
    dialogs_.messages.clear();
    form_.ProgressBar->setValue(0);
    // Every value the gauge takes, not a sample of them: on a busy machine
    // the rest can come before any timer of the test's would fire.
    int firstGauge = -1;
    QObject::connect(form_.ProgressBar, &QProgressBar::valueChanged, [&](int value) {
        if (firstGauge < 0 && value > 0) {
            firstGauge = value;
        }
    });
    WhenVisible(copyForm_, [&] { copyForm_.dxButton2->click(); });
    const std::size_t logSize = server_.requestLog().size();
    form_.dxButton2->click();

    EXPECT_EQ(dialogs_.messages, QStringList{"Database update has been successfully completed"});
    EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), data);
    EXPECT_EQ(env_.currentUpdate(), "upd-2026-06");
    EXPECT_EQ(firstGauge, static_cast<int>(half * 100 /
                                           std::filesystem::file_size(server_.root() / "qorb.zip")))
        << "the gauge starts with the part's share";
    const std::string log = server_.requestLog().substr(logSize);
    EXPECT_NE(log.find("Range: bytes=" + std::to_string(half) + "-\n"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(env_.work() / "qorb.zip.part"));
    EXPECT_FALSE(std::filesystem::exists(env_.work() / "qorb.zip.part.txt"));
}

TEST_F(UpdateFlowTest, CancelKeepsThePartForTheNextUpdate) {
    test::MakeZip(server_.root() / "qorb.zip", {{"qorb.upd", std::string(300000, 'd'), true}});
    test::PublishSignedUpdate(server_.root(), "upd\r\n");
    // The site sends a part, then nothing more.
    WriteBytes(server_.root() / "qorb.zip.serve", "cut=100000 stall");
    auto* watch = new QTimer(&form_);
    watch->setInterval(5);
    QObject::connect(watch, &QTimer::timeout, [&] {
        if (form_.ProgressBar->value() > 0 || !form_.isVisible()) {
            watch->stop();
            form_.dxButton1->click();
        }
    });
    watch->start();
    form_.dxButton2->click();

    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_FALSE(form_.isVisible());
    ASSERT_TRUE(std::filesystem::exists(env_.work() / "qorb.zip.part"));
    EXPECT_GT(std::filesystem::file_size(env_.work() / "qorb.zip.part"), 0u);
    EXPECT_TRUE(std::filesystem::exists(env_.work() / "qorb.zip.part.txt"));
}

// Run without an administrator's rights, the updater meets refusals in its
// own folder or the system folder: it says it needs those rights, installs
// and records nothing, claims no success and leaves no file behind.
TEST_F(UpdateFlowTest, WithoutAdministratorRightsItSaysSoAndInstallsNothing) {
    env_.createVendorKey();
    test::MakeZip(server_.root() / "qorb.zip", {{"qorb.upd", "new data"}});
    test::PublishSignedUpdate(server_.root(), "upd-new\r\n");
    WriteBytes(env_.system() / "morvatel.dll", "old data");
    for (const bool systemFolder : {false, true}) {
        SCOPED_TRACE(systemFolder);
        dialogs_.messages.clear();
        dialogs_.errors.clear();
        const std::filesystem::path folder = systemFolder ? env_.system() : env_.work();
        TUpdateForm form(session_, dialogs_);
        TCopyForm copyForm(session_, dialogs_, &form);
        form.setCopyForm(&copyForm);
        form.show();
        test::WriteDenied denied(folder);
        if (!denied.active()) {
            GTEST_SKIP() << "this process cannot be refused a write";
        }
        // Watched by a timer of this round's own: the dialog may never show.
        bool dialogShown = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!dialogShown && copyForm.isVisible()) {
                dialogShown = true;
                copyForm.dxButton2->click();
                EXPECT_TRUE(copyForm.isVisible());
                copyForm.dxButton1->click();
            }
        });
        watch.start(5);
        form.dxButton2->click();
        denied.release();

        EXPECT_EQ(dialogShown, systemFolder);
        EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
        ASSERT_EQ(dialogs_.errors.size(), 1);
        const QString error = dialogs_.errors.front().remove(QChar(0x200B));
        EXPECT_TRUE(error.startsWith("The updater needs administrator rights"))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromStdString(folder.string()))) << error.toStdString();
        EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), "old data");
        EXPECT_EQ(env_.currentUpdate(), std::nullopt);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(env_.system()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

// An archive entry the folder cannot take is named in a message that can
// wrap, and the update goes on with the data file.
TEST_F(UpdateFlowTest, AnEntryWithANameTooLongIsNamedAndTheUpdateGoesOn) {
    env_.createVendorKey();
    const std::string longName = std::string(300, 'L') + ".txt";
    test::MakeZip(server_.root() / "qorb.zip",
                  {{"docs/" + longName, "too long"}, {"qorb.upd", "new data"}});
    test::PublishSignedUpdate(server_.root(), "upd-new\r\n");
    WhenVisible(copyForm_, [&] { copyForm_.dxButton2->click(); });
    form_.dxButton2->click();

    ASSERT_EQ(dialogs_.messages.size(), 2) << dialogs_.messages.join('\n').toStdString();
    const QString told = dialogs_.messages.front();
    EXPECT_TRUE(QString(told).remove(QChar(0x200B)).contains(QString::fromStdString(longName)));
    EXPECT_TRUE(told.contains(QChar(0x200B))) << "the name must be able to wrap";
    EXPECT_EQ(dialogs_.messages.back(), "Database update has been successfully completed");
    EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), "new data");
}

}  // namespace
}  // namespace quorvane::update
