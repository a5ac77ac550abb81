#include "gui_test_support.h"
#include "support/servers.h"
#include "update/core/download.h"
#include "update/gui/Copyfrm.h"
#include "update/gui/Updatefrm.h"
#include "updater_fixture.h"
#include "zip_maker.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace quorvane::update {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Runs action once widget shows, checking from the event loop (a modal
// dialog's own loop included).
void WhenVisible(QWidget& widget, std::function<void()> action) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, &widget, action] {
        if (widget.isVisible()) {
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
        WriteBytes(env_.shared() / "lastupd.dat", "#01.04.2026");
        WriteBytes(env_.shared() / "newupd.dat", "old\r\n\r\n\r\nusual#01.05.2026#data\r\n");
        form_.show();
    }

    QApplication& app_ = test::TestApplication();
    test::UpdaterFixture env_;
    test::HttpTestServer server_;
    test::EnvGuard site_{"QUORVANE_UPDATE_SITE", server_.url("")};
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
    WriteBytes(server_.root() / "newupd.dat", "upd-2026-05\r\nline 2\r\n");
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
    EXPECT_EQ(form_.ProgressBar->value(),
              GaugePercent(static_cast<std::int64_t>(
                  std::filesystem::file_size(server_.root() / "qorb.zip"))));
    EXPECT_FALSE(form_.isVisible()) << "the program should end with the dialog";
    EXPECT_FALSE(copyForm_.isVisible());
}

TEST_F(UpdateFlowTest, CancellingTheDialogEndsWithoutInstalling) {
    test::MakeZip(server_.root() / "qorb.zip", {{"qorb.upd", "new data"}});
    WriteBytes(server_.root() / "newupd.dat", "upd\r\n");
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
    WriteBytes(server_.root() / "newupd.dat", "upd\r\n");
    WhenVisible(copyForm_, [&] { copyForm_.dxButton1->click(); });
    form_.dxButton2->click();
    EXPECT_EQ(ReadBytes(env_.work() / "qorb.upd"), "new data");
    EXPECT_FALSE(form_.isVisible());
}

TEST_F(UpdateFlowTest, ABodyThatIsNoZipIsShownAsAnError) {
    WriteBytes(server_.root() / "qorb.zip", "<html>maintenance</html>");
    WriteBytes(server_.root() / "newupd.dat", "upd\r\n");
    form_.dxButton2->click();

    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_EQ(dialogs_.errors.size(), 1);
    EXPECT_FALSE(copyForm_.isVisible());
    EXPECT_TRUE(form_.isVisible());
}

TEST_F(UpdateFlowTest, WhileADownloadRunsTheWindowLivesAndUpdateCannotStartAgain) {
    test::ServerProcess silent({"/usr/bin/python3", "-c", kSilentListener}, true);
    test::EnvGuard site("QUORVANE_UPDATE_SITE",
                        "http://127.0.0.1:" + std::to_string(silent.port()));
    bool checked = false;
    QTimer::singleShot(50, [&] {
        // This runs from the event loop while the download waits.
        checked = true;
        EXPECT_TRUE(form_.downloading());
        EXPECT_FALSE(form_.dxButton2->isEnabled());
        form_.dxButton2Click();    // a second press returns at once
        form_.dxButton1->click();  // Cancel: the window closes once the download ends
        EXPECT_TRUE(form_.isVisible());
        silent.stop();
    });
    form_.dxButton2->click();

    EXPECT_TRUE(checked);
    EXPECT_EQ(dialogs_.messages, QStringList{"Can't connect to server"});
    EXPECT_FALSE(copyForm_.isVisible());
    EXPECT_FALSE(form_.isVisible());
}

}  // namespace
}  // namespace quorvane::update
