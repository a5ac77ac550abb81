// The updater installs only what the vendor signed, against the loopback
// site: every way of not being the vendor's update is refused with its own
// reason, and leaves the data file, the record and the folder as they were.
#include "gui_test_support.h"
#include "support/servers.h"
#include "update/gui/Copyfrm.h"
#include "update/gui/Updatefrm.h"
#include "update_signing.h"
#include "updater_fixture.h"
#include "zip_maker.h"

#include <QPushButton>
#include <QTimer>

#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace quorvane::update {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// Keyed by file name, so two snapshots compare equal whatever order the directory is read in.
// Comparing them shows added, missing and altered files at once. It looks at one level and does
// not go into subfolders.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        contents[entry.path().filename().string()] = ReadBytes(entry.path());
    }
    return contents;
}

// Sets up a machine with an older update installed and a loopback site to fetch from. A test
// publishes an update, clicks the update form's button and looks at the results as soon as click()
// returns; the timer answers the copy dialog while that click is still being handled.
class SignedUpdateTest : public ::testing::Test {
protected:
    SignedUpdateTest() {
        // The two forms refer to each other: copyForm_ gets form_ in its constructor, so the link
        // back can be made only now that both exist.
        form_.setCopyForm(&copyForm_);
        env_.setUpdateSite(server_.url(""));
        env_.createVendorKey();
        env_.registry().writeString(platform::Hive::LocalMachine, "SOFTWARE\\Tellarin",
                                    "CurrentUpdate", "upd-old");
        WriteBytes(env_.system() / "morvatel.dll", "old data");
        WriteBytes(env_.work() / "qorb.upd", "unpacked before");
        WriteBytes(env_.work() / "readme.txt", "kept");
        // Were the dialog shown, it would install at once.
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            // A tick that finds the dialog open counts it and presses its button. A refused update
            // must leave the count at 0, which proves that the install step was never offered.
            if (copyForm_.isVisible()) {
                ++dialogShown_;
                copyForm_.dxButton2->click();
            }
        });
        watch_.start(5);
        form_.show();
    }

    void publish(const std::vector<test::ZipEntry>& entries, const std::string& list) {
        // The archive has to be in place before the signing step, which covers its bytes. The
        // first line of list is the update's identity, the one recorded after an install.
        test::MakeZip(server_.root() / "qorb.zip", entries);
        test::PublishSignedUpdate(server_.root(), list);
    }

    // Member order matters here. The QApplication must exist before the first widget is made, and
    // copyForm_ needs the address of form_. Destruction runs backwards, so the timer, whose
    // handler uses copyForm_, goes before the forms.
    QApplication& app_ = test::TestApplication();
    test::UpdaterFixture env_;
    test::HttpTestServer server_;
    UpdateSession session_;
    test::RecordingDialogs dialogs_;
    TUpdateForm form_{session_, dialogs_};
    TCopyForm copyForm_{session_, dialogs_, &form_};
    QTimer watch_;
    int dialogShown_ = 0;
};

TEST_F(SignedUpdateTest, ASignedUpdateInstalls) {
    publish({{"qorb.upd", "new data"}}, "upd-2026-05\r\nlist\r\n");
    form_.dxButton2->click();

    EXPECT_EQ(dialogShown_, 1);
    EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join('\n').toStdString();
    // The content of the archive's qorb.upd ends up under this name in the system folder, in place
    // of "old data".
    EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), "new data");
    EXPECT_EQ(env_.currentUpdate(), "upd-2026-05");
}

TEST_F(SignedUpdateTest, EachRefusedSignatureInstallsNothingAndNamesItsReason) {
    const fs::path site = server_.root();
    const std::string identity = "upd-2026-05";
    const struct {
        const char* what;
        std::function<void()> spoil;  // after a rightly signed update is published
        const char* reason;
    } cases[] = {
        {"no signature file", [&] { fs::remove(site / "qorb.zip.minisig"); },
         "the update site has no signature for the archive"},
        {"a 404", [&] { WriteBytes(site / "qorb.zip.minisig.status", "404"); },
         "the update site has no signature for the archive"},
        {"another key",
         [&] {
             test::SignFile(site / "qorb.zip", identity, test::SignatureForm::Prehashed,
                            test::MakeOtherSigningKey(site));
         },
         "the archive was signed with a key other than the vendor's"},
        {"a signature of another archive",
         [&] {
             // The archive is rebuilt after signing, so the signature beside it is still that of
             // the "new data" archive.
             test::MakeZip(site / "qorb.zip", {{"qorb.upd", "planted data"}});
         },
         "the signature does not match the downloaded archive"},
        {"a trusted comment of another update",
         [&] { test::SignFile(site / "qorb.zip", "upd-2026-04"); },
         "the signature belongs to another update than the list names"},
        {"a malformed file", [&] { WriteBytes(site / "qorb.zip.minisig", "<html></html>\n"); },
         "the archive's signature file is damaged or of an unknown kind"},
    };
    // One snapshot serves all cases: a refusal must leave the folder unchanged, so the next case
    // starts from the same state.
    const auto before = FolderContents(env_.work());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Publishing again puts back a good archive and signature, so the spoiling of one case
        // does not reach the next.
        publish({{"qorb.upd", "new data"}, {"other.txt", "new"}}, identity + "\r\nlist\r\n");
        c.spoil();
        dialogs_.messages.clear();
        dialogs_.errors.clear();
        form_.dxButton2->click();

        EXPECT_EQ(dialogShown_, 0);
        EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
        // ASSERT rather than EXPECT, because front() below needs an entry.
        ASSERT_EQ(dialogs_.errors.size(), 1);
        EXPECT_TRUE(dialogs_.errors.front().contains(c.reason))
            << dialogs_.errors.front().toStdString();
        EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), "old data");
        EXPECT_EQ(env_.currentUpdate(), "upd-old");
        EXPECT_EQ(FolderContents(env_.work()), before);
        EXPECT_TRUE(form_.isVisible());
        // Publishing does not rewrite this file, and left behind it would make the site answer 404
        // in later cases. Removing it when it is absent is no error.
        fs::remove(site / "qorb.zip.minisig.status");
    }
}

// An archive carrying names Windows or Qt would load is installed without
// them, and the user is told which were left out.
TEST_F(SignedUpdateTest, LoadableNamesAreLeftOutAndTheDataFileInstalls) {
    const std::vector<std::string> planted = {"version.dll", "winmm.dll",           "qt.conf",
                                              "evil.exe",    "update.exe.manifest", "run.cmd"};
    std::vector<test::ZipEntry> entries = {{"qorb.upd", "new data"}};
    for (const std::string& name : planted) {
        // The folder prefix makes sure that names are judged after flattening: "bin/version.dll"
        // would land as "version.dll".
        entries.push_back({"bin/" + name, "planted"});
    }
    publish(entries, "upd-2026-05\r\n");
    form_.dxButton2->click();

    EXPECT_EQ(ReadBytes(env_.system() / "morvatel.dll"), "new data");
    ASSERT_EQ(dialogs_.messages.size(), 2);  // the names left out, then success
    for (const std::string& name : planted) {
        EXPECT_FALSE(fs::exists(env_.work() / name)) << name;
        // Zero-width spaces are taken out so that a name broken up by them is still found. The
        // copy keeps the recorded message as it was, since remove() edits in place.
        EXPECT_TRUE(QString(dialogs_.messages.front())
                        .remove(QChar(0x200B))
                        .contains(QString::fromStdString(name)))
            << name;
    }
}

}  // namespace
}  // namespace quorvane::update
