#include "dustbane/gui/main_form.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "dustbane/gui/percent_gauge.h"
#include "gui_common/user_dialogs.h"
#include "suite_fixture.h"

namespace fs = std::filesystem;
using quorvane::dustbane::TMainForm;
using quorvane::test::CurrentDirGuard;
using quorvane::test::SuiteFixture;

namespace {

// Records what would have been shown in a modal box.
class FakeDialogs : public quorvane::gui::UserDialogs {
public:
    QStringList errors;
    void showMessage(QWidget*, const QString& text) override { errors << text; }
    void showError(QWidget*, const QString& text) override { errors << text; }
    QString openFile(QWidget*, const QString&, const QStringList&) override { return {}; }
    QString chooseFolder(QWidget*) override { return {}; }
};

struct ButtonStates {
    bool start, stop, close;
    bool operator==(const ButtonStates&) const = default;
};

ButtonStates States(const TMainForm& form) {
    return {form.StartBtn->isEnabled(), form.StopBtn->isEnabled(), form.CloseBtn->isEnabled()};
}

constexpr ButtonStates kIdle{true, false, true};
constexpr ButtonStates kRunning{false, true, false};

// A walk long enough to press buttons in: many entries in the first mask
// with "*.*" (slot 2), the window refreshed after every one.
std::vector<fs::path> AddLongWalk(SuiteFixture& suite) {
    std::vector<fs::path> files;
    for (int i = 0; i < 300; ++i) {
        files.push_back(suite.AddFile("orbesque/tempxls/d" + std::to_string(i % 10) + "/f" +
                                      std::to_string(i)));
    }
    return files;
}

}  // namespace

class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheWindowIdle() {
        FakeDialogs dialogs;
        TMainForm form(dialogs);
        QCOMPARE(form.windowTitle(), QStringLiteral("Quorvane files cleaner"));
        QCOMPARE(form.size(), QSize(304, 165));
        QCOMPARE(form.StartBtn->text(), QStringLiteral("  Start   "));
        QCOMPARE(form.StopBtn->text(), QStringLiteral(" Stop     "));
        QCOMPARE(form.CloseBtn->text(), QStringLiteral("Close"));
        QCOMPARE(form.Label3->text(), QStringLiteral("Total files:"));
        QCOMPARE(form.Label4->text(), QStringLiteral("Disk space:"));
        QVERIFY(form.FilesLb->text().isEmpty());
        QVERIFY(form.DiskLb->text().isEmpty());
        QVERIFY(States(form) == kIdle);
        QCOMPARE(form.ProgressBar->foreColor(), QColor(0, 64, 128));
    }

    void startSweepsTheSuite() {
        SuiteFixture suite;
        const fs::path a = suite.AddFile("hollumbe/old.rec", 2 * 1048576);
        const fs::path b = suite.AddFile("vostrel/tempxls/x/report.xls", 1048576 + 10);
        const fs::path keep = suite.AddFile("hollumbe/base.db");
        CurrentDirGuard cwd(suite.cleaner());
        FakeDialogs dialogs;
        TMainForm form(dialogs);
        form.show();

        form.StartBtn->click();  // returns once the sweep has

        QCOMPARE(form.FilesLb->text(), QStringLiteral("2"));
        QCOMPARE(form.DiskLb->text(), QStringLiteral("3Mb"));
        QCOMPARE(form.ProgressBar->value(), 100);
        QVERIFY(States(form) == kIdle);
        QVERIFY(!fs::exists(a) && !fs::exists(b) && !fs::exists(b.parent_path()));
        QVERIFY(fs::exists(keep));
        QCOMPARE(suite.ReadList("dir.txt").size(), std::size_t{1});
        QCOMPARE(suite.ReadList("files.txt").size(), std::size_t{2});
        QVERIFY(dialogs.errors.isEmpty());
    }

    void stopDuringALongWalk() {
        SuiteFixture suite;
        const std::vector<fs::path> walked = AddLongWalk(suite);
        const fs::path later = suite.AddFile("felvoran/x.progr");
        CurrentDirGuard cwd(suite.cleaner());
        FakeDialogs dialogs;
        TMainForm form(dialogs, std::chrono::milliseconds(0));
        form.show();

        // Stop once the walk of the long folder has begun.
        ButtonStates whileRunning{};
        ButtonStates afterStop{};
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (form.FilesLb->text().isEmpty()) {
                return;
            }
            poll.stop();
            whileRunning = States(form);
            form.StopBtn->click();
            afterStop = States(form);
        });
        poll.start(0);
        form.StartBtn->click();

        QVERIFY(whileRunning == kRunning);
        QVERIFY(afterStop == kIdle);  // at once, before the walk has ended
        QVERIFY(States(form) == kIdle);
        // The walk of that mask ran to its end; nothing was deleted or saved.
        QCOMPARE(form.FilesLb->text(), QString::number(walked.size()));
        for (const fs::path& file : walked) {
            QVERIFY(fs::exists(file));
        }
        QVERIFY(fs::exists(later));
        QVERIFY(!fs::exists(suite.cleaner() / "dir.txt"));
        QVERIFY(!fs::exists(suite.cleaner() / "files.txt"));
    }

    void startWhileAStoppedSweepUnwindsRunsAfterIt() {
        SuiteFixture suite;
        const std::vector<fs::path> walked = AddLongWalk(suite);
        CurrentDirGuard cwd(suite.cleaner());
        FakeDialogs dialogs;
        TMainForm form(dialogs, std::chrono::milliseconds(0));
        form.show();

        ButtonStates afterRestart{};
        QTimer::singleShot(0, &form, [&] {
            form.StopBtn->click();
            form.StartBtn->click();  // the first sweep is still walking
            afterRestart = States(form);
        });
        int returned = 0;
        connect(&form, &TMainForm::sweepReturned, [&] { ++returned; });
        form.StartBtn->click();

        QVERIFY(afterRestart == kRunning);
        QCOMPARE(returned, 1);
        QVERIFY(States(form) == kIdle);
        for (const fs::path& file : walked) {
            QVERIFY(!fs::exists(file));
        }
        // The second sweep's own list: every file once.
        QCOMPARE(suite.ReadList("files.txt").size(), walked.size());
    }

    void closingDuringASweepEndsOnceItReturned() {
        SuiteFixture suite;
        const std::vector<fs::path> walked = AddLongWalk(suite);
        CurrentDirGuard cwd(suite.cleaner());
        FakeDialogs dialogs;
        TMainForm form(dialogs, std::chrono::milliseconds(0));
        form.show();

        bool visibleAfterClose = false;
        QTimer::singleShot(0, &form, [&] {
            form.close();
            visibleAfterClose = form.isVisible();
        });
        form.StartBtn->click();

        QVERIFY(visibleAfterClose);  // not while the sweep still ran
        QVERIFY(!form.isVisible());
        QVERIFY(fs::exists(walked.front()));
        QVERIFY(!fs::exists(suite.cleaner() / "files.txt"));
    }

    void aListThatCannotBeWrittenIsReportedAndTheWindowIsIdle() {
        SuiteFixture suite;
        const fs::path file = suite.AddFile("ziffrane/a.urls");
        fs::create_directory(suite.cleaner() / "dir.txt");  // cannot be replaced by a file
        CurrentDirGuard cwd(suite.cleaner());
        FakeDialogs dialogs;
        TMainForm form(dialogs);

        form.StartBtn->click();

        QCOMPARE(dialogs.errors.size(), 1);
        QVERIFY(dialogs.errors.front().contains(QStringLiteral("dir.txt")));
        QVERIFY(States(form) == kIdle);
        QVERIFY(!fs::exists(file));
        QVERIFY(!fs::exists(suite.cleaner() / "files.txt"));
    }

    void aRootWorkingDirectorySweepsNothing() {
        CurrentDirGuard cwd("/");
        FakeDialogs dialogs;
        TMainForm form(dialogs);

        form.StartBtn->click();

        QCOMPARE(dialogs.errors.size(), 1);
        QVERIFY(dialogs.errors.front().contains(QStringLiteral("Nothing was cleaned")));
        QVERIFY(States(form) == kIdle);
        QCOMPARE(form.ProgressBar->value(), 0);
    }
};

QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
