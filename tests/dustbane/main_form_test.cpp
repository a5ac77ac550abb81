#include "dustbane/gui/main_form.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "dustbane/gui/percent_gauge.h"
#include "gui_common/user_dialogs.h"
#include "suite_fixture.h"
#include "support/denied.h"
#include "support/keyboard_checks.h"
#include "support/russian_translation.h"
#include "support/small_disk.h"

namespace fs = std::filesystem;
using quorvane::dustbane::TMainForm;
using quorvane::test::CurrentDirGuard;
using quorvane::test::ReadBytes;
using quorvane::test::ReadDenied;
using quorvane::test::SmallDisk;
using quorvane::test::SuiteFixture;
using quorvane::test::WriteBytes;
using quorvane::test::WriteDenied;

namespace {

// Records what would have been shown in a modal box.
class FakeDialogs : public quorvane::gui::UserDialogs {
public:
    QStringList errors;
    void showMessage(QWidget*, const QString& text) override { errors << text; }
    void showError(QWidget*, const QString& text) override { errors << text; }
    QString openFile(QWidget*, const QString&, const QStringList&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&) override { return {}; }
    quorvane::gui::Answer ask(QWidget*, const quorvane::gui::Question& question) override {
        questions << question;
        return answer;
    }
    QList<quorvane::gui::Question> questions;
    quorvane::gui::Answer answer{true, false};  // Delete, the box unticked
};

// Compared as a whole, so one check covers all three buttons. PreviewBtn is not part of it and
// needs its own check.
struct ButtonStates {
    bool start, stop, close;
    bool operator==(const ButtonStates&) const = default;
};

ButtonStates States(const TMainForm& form) {
    return {form.StartBtn->isEnabled(), form.StopBtn->isEnabled(), form.CloseBtn->isEnabled()};
}

// The window names a file by the path the walk took, whose case and
// separators may differ from the fixture's on Windows.
bool SameFile(const QString& shown, const fs::path& file) {
    // With an error code, equivalent() gives false for a missing file instead of throwing. Both
    // paths must therefore still exist, so compare before Start deletes them.
    std::error_code error;
    // Going through UTF-16 lets the path convert to the system's own encoding, so names outside
    // ASCII survive.
    return fs::equivalent(fs::path(shown.toStdU16String()), file, error);
}

// The order is start, stop, close.
constexpr ButtonStates kIdle{true, false, true};
constexpr ButtonStates kRunning{false, true, false};

// A long walk in the first mask ("orbesque\*.progr"): folders whose names
// match are walked too.
std::vector<fs::path> AddLongWalk(SuiteFixture& suite) {
    std::vector<fs::path> files;
    // Spreads 300 files over ten folders of 30: number 13 becomes orbesque/d3.progr/f13.progr.
    for (int i = 0; i < 300; ++i) {
        files.push_back(suite.AddFile("orbesque/d" + std::to_string(i % 10) + ".progr/f" +
                                      std::to_string(i) + ".progr"));
    }
    return files;
}

// Holds the sweep at its first refresh of the window until the window's side
// has done what the test wants; then lets it go on.
class SweepGate {
public:
    // The hook blocks the thread that calls it while poll_ needs the window's event loop, so the
    // two must be different threads. The hook also points at this gate, so the gate has to outlive
    // every sweep the form runs: declare it after the form and before the click on Start.
    SweepGate(TMainForm& form, std::function<void()> whileHeld) : whileHeld_(std::move(whileHeld)) {
        form.setSweepPaceHook([this] {
            // exchange() lets only the very first refresh wait. Later ones, those of a second
            // sweep included, pass straight through.
            if (!reached_.exchange(true)) {
                while (!released_) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
        });
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            // whileHeld_ must not wait for the sweep to end: the sweep is held until released_ is
            // set, which happens only after whileHeld_ returns. The flag also keeps later timer
            // ticks from running it again.
            if (reached_ && !released_) {
                whileHeld_();
                released_ = true;
            }
        });
        poll_.start(1);
    }

private:
    std::function<void()> whileHeld_;
    std::atomic<bool> reached_{false};
    std::atomic<bool> released_{false};
    // Declared last and so destroyed first: the timer is gone before the flags and the function
    // its slot uses.
    QTimer poll_;
};

// Below caldrune\tmp: a file in a folder that will not let it go, and a
// folder the user may not read (each with a file), beside a file that goes.
struct Refusals {
    // All three files are made before any right is taken away, since afterwards their folders
    // would refuse them. locked is worked out from kept, so kept must stay declared ahead of it.
    explicit Refusals(SuiteFixture& suite)
        : kept(suite.AddFile("caldrune/tmp/locked/kept.tmp")),
          locked(kept.parent_path()),
          closedFile(suite.AddFile("caldrune/tmp/closed/unseen.tmp")),
          other(suite.AddFile("caldrune/tmp/gone.tmp")) {
        // Without the write right the folder can still be listed and entered, but no entry in it
        // can be removed. The walk therefore finds kept.tmp and fails only at deleting it.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        closed.emplace(closedFile.parent_path());
    }
    // Gives the rights back before the suite is destroyed, which holds as long as this object is
    // declared after the suite.
    ~Refusals() {
        closed.reset();
        fs::permissions(locked, fs::perms::owner_all);
    }
    // False where the process cannot be refused a folder, as for a user whom permission bits do
    // not bind. The counts the tests expect hold only when this is true.
    bool active() const { return closed->active(); }

    fs::path kept;
    fs::path locked;
    fs::path closedFile;
    fs::path other;
    // Optional so that the refusal can start in the constructor's body, once the folder has its
    // file, and end first in the destructor.
    std::optional<ReadDenied> closed;
};

}  // namespace

class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheWindowIdle() {
        FakeDialogs dialogs;
        TMainForm form(dialogs);
        QCOMPARE(form.windowTitle(), QStringLiteral("Quorvane files cleaner"));
        QVERIFY(form.width() >= 304 && form.height() >= 165);
        QCOMPARE(form.StartBtn->text(), QStringLiteral("  &Start   "));
        QCOMPARE(form.StopBtn->text(), QStringLiteral(" S&top     "));
        QCOMPARE(form.CloseBtn->text(), QStringLiteral("&Close"));
        QCOMPARE(form.Label1->text(),
                 QStringLiteral("This tool will delete all unnecessary and outdated Quorvane "
                                "files. Please close all the modules before continue"));
        QVERIFY(form.Label1->wordWrap());
        QCOMPARE(form.Label3->text(), QStringLiteral("Total files:"));
        QCOMPARE(form.Label4->text(), QStringLiteral("Disk space:"));
        QVERIFY(form.FilesLb->text().isEmpty());
        QVERIFY(form.DiskLb->text().isEmpty());
        QVERIFY(States(form) == kIdle);
        QCOMPARE(form.ProgressBar->foreColor(), QColor(0, 64, 128));
    }

    void russianInterfaceWhenAsked() {
        const quorvane::test::RussianTranslation russian("dustbane");
        QVERIFY(russian.installed());
        FakeDialogs dialogs;
        TMainForm form(dialogs);
        QCOMPARE(form.windowTitle(), QString::fromUtf8("Очистка файлов Quorvane"));
        QCOMPARE(form.StartBtn->text(), QString::fromUtf8("  &Старт   "));
        QCOMPARE(form.PreviewBtn->text(), QString::fromUtf8("&Просмотр"));
    }

    void startSweepsTheSuite() {
        SuiteFixture suite;
        const fs::path a = suite.AddFile("hollumbe/old.rec", 2 * 1048576);
        // Together 3145738 bytes, 10 more than three times 1048576, which the window shows as 3Mb.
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
        // The one folder is x, below tempxls, removed along with its report; the two files are
        // old.rec and report.xls.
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

        // All false equals neither kIdle nor kRunning, so the checks below fail if the gate's
        // function never ran.
        ButtonStates whileRunning{};
        ButtonStates afterStop{};
        SweepGate gate(form, [&] {
            whileRunning = States(form);
            form.StopBtn->click();
            afterStop = States(form);
        });
        form.StartBtn->click();

        QVERIFY(whileRunning == kRunning);
        QVERIFY(afterStop == kIdle);  // at once, before the walk has ended
        QVERIFY(States(form) == kIdle);
        // Stopped at its first entry, the walk of that mask still ran to its
        // end; nothing was deleted or saved.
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
        SweepGate gate(form, [&] {
            form.StopBtn->click();
            // This inner click returns at once, while the outer one goes on waiting. The new sweep
            // can begin only after the held one has been let go and has unwound.
            form.StartBtn->click();  // the first sweep is still walking
            afterRestart = States(form);
        });
        // Two sweeps run but the signal must come once, when the second is done. The outer click
        // returns only then, so the files can be checked right after it.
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
        // Needed here, because isVisible() is false for a window never shown and the check after
        // close() would prove nothing.
        form.show();

        bool visibleAfterClose = false;
        SweepGate gate(form, [&] {
            // Closing during a sweep acts as a stop and is put off: the window stays until the
            // sweep has returned, then goes without a second close(). The files stay and no list
            // is saved.
            form.close();
            visibleAfterClose = form.isVisible();
        });
        form.StartBtn->click();

        QVERIFY(visibleAfterClose);  // not while the sweep still ran
        QVERIFY(!form.isVisible());
        QVERIFY(fs::exists(walked.front()));
        QVERIFY(!fs::exists(suite.cleaner() / "files.txt"));
    }

    // What a sweep leaves stands beside the totals, without a box; a sweep
    // that leaves nothing takes it away again.
    void whatWasLeftIsShownBesideTheTotals() {
        SuiteFixture suite;
        suite.AddFile("ziffrane/a.urls");
        // The folder's name matches, its file's does not: the folder stays.
        const fs::path kept = suite.AddFile("ziffrane/old.urls/notes.txt");
        CurrentDirGuard cwd(suite.cleaner());
        FakeDialogs dialogs;
        TMainForm form(dialogs);
        // isHidden() and not isVisible(), because this form is never shown and its children would
        // count as invisible whatever their own state.
        QVERIFY(form.LeftLb->isHidden());
        QVERIFY(form.Label5->isHidden());

        form.StartBtn->click();
        QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
        QCOMPARE(form.FilesLb->text(), QStringLiteral("1"));
        QCOMPARE(form.Label5->text(), QStringLiteral("Not deleted:"));
        QVERIFY(!form.Label5->isHidden());
        QVERIFY(!form.LeftLb->isHidden());
        // The one thing left is the folder old.urls. notes.txt matched nothing, so it counts
        // neither as found nor as left.
        QCOMPARE(form.LeftLb->text(), QStringLiteral("1"));
        QVERIFY(form.UnreadLb->isHidden());
        QVERIFY(States(form) == kIdle);

        // The folder is now empty, so the next sweep can remove it and has nothing left to report.
        fs::remove(kept);
        form.StartBtn->click();
        QVERIFY(dialogs.errors.isEmpty());
        QVERIFY(form.LeftLb->isHidden());
        QVERIFY(form.Label5->isHidden());
    }

    // Refusals the system really gives: a folder the user may not read, and
    // a file in a folder that does not let it go. Both are told beside the
    // totals, without a box.
    void foldersThatCouldNotBeReadAreShownBesideTheTotals() {
        SuiteFixture suite;
        const Refusals refusals(suite);
        if (!refusals.active()) {
            QSKIP("this system cannot refuse this process a folder");
        }
        CurrentDirGuard cwd(suite.cleaner());
        FakeDialogs dialogs;
        TMainForm form(dialogs);

        form.StartBtn->click();

        QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join('\n')));
        // kept.tmp and gone.tmp. The total counts files found, deleted or not, and unseen.tmp is
        // never seen because its folder cannot be listed.
        QCOMPARE(form.FilesLb->text(), QStringLiteral("2"));
        QCOMPARE(form.Label6->text(), QStringLiteral("Not read:"));
        QVERIFY(!form.UnreadLb->isHidden());
        // The closed folder, which also counts among the three left below.
        QCOMPARE(form.UnreadLb->text(), QStringLiteral("1"));
        QVERIFY(!form.LeftLb->isHidden());
        QCOMPARE(form.LeftLb->text(), QStringLiteral("3"));  // the file and both folders
        QVERIFY(fs::exists(refusals.kept));
        QVERIFY(States(form) == kIdle);
    }

    // A folder that refuses the lists: the box names the list, and the
    // window still says what was left and what could not be read.
    void theCountsStayWhenTheListsCannotBeWritten() {
        SuiteFixture suite;
        const fs::path gone = suite.AddFile("ziffrane/a.urls");
        // Old contents serve as a witness: they must still be there after the failed save.
        WriteBytes(suite.cleaner() / "dir.txt", "old dirs\r\n");
        const Refusals refusals(suite);
        CurrentDirGuard cwd(suite.cleaner());  // before it refuses being entered
        ReadDenied own(suite.cleaner());
        if (!refusals.active() || !own.active()) {
            QSKIP("this system cannot refuse this process a folder");
        }
        FakeDialogs dialogs;
        TMainForm form(dialogs);

        form.StartBtn->click();
        // The checks below read dir.txt and look for files.txt in this folder, which it would
        // refuse until now.
        own.release();

        // One box for two lists: dir.txt is saved first, and its failure ends the saving before
        // files.txt is tried.
        QCOMPARE(dialogs.errors.size(), 1);
        QVERIFY2(
            dialogs.errors.front().contains(QStringLiteral("list dir.txt could not be written")),
            qPrintable(dialogs.errors.front()));
        QVERIFY(!fs::exists(gone));
        // a.urls, kept.tmp and gone.tmp, of which kept.tmp could not be deleted.
        QCOMPARE(form.FilesLb->text(), QStringLiteral("3"));
        QVERIFY(!form.LeftLb->isHidden());
        QCOMPARE(form.LeftLb->text(), QStringLiteral("3"));
        QVERIFY(!form.UnreadLb->isHidden());
        QCOMPARE(form.UnreadLb->text(), QStringLiteral("1"));
        QVERIFY(States(form) == kIdle);
        QCOMPARE(ReadBytes(suite.cleaner() / "dir.txt"), std::string("old dirs\r\n"));
        QVERIFY(!fs::exists(suite.cleaner() / "files.txt"));
    }

    // The list's refusal is told in Russian, but for the system's own words.
    void aListThatCannotBeWrittenIsToldInTheUsersLanguage() {
        const quorvane::test::RussianTranslation russian("dustbane");
        QVERIFY(russian.installed());
        SuiteFixture suite;
        suite.AddFile("ziffrane/a.urls");
        CurrentDirGuard cwd(suite.cleaner());
        WriteDenied own(suite.cleaner());
        if (!own.active()) {
            QSKIP("this system cannot refuse this process a folder");
        }
        FakeDialogs dialogs;
        TMainForm form(dialogs);

        form.StartBtn->click();
        own.release();

        QCOMPARE(dialogs.errors.size(), 1);
        const QString box = dialogs.errors.front();
        QVERIFY2(
            box.startsWith(QString::fromUtf8("Очистка завершена, но её список dir.txt записать "
                                             "не удалось: Не удаётся создать файл (")),
            qPrintable(box));
        QVERIFY2(!box.contains(QStringLiteral("Cannot")), qPrintable(box));
    }

    // Preview finds what Start would delete and deletes nothing; the window
    // grows to list it, and Start after it sweeps as ever.
    void previewListsWhatStartThenDeletes() {
        SuiteFixture suite;
        const std::vector<fs::path> found = {
            suite.AddFile("vostrel/tempxls/x/report.xls", 5000),
            suite.AddFile("hollumbe/old.rec", 3000),
            suite.AddFile("vostrel/tempxls/small.xls", 10),
        };
        const fs::path keep = suite.AddFile("hollumbe/base.db");
        WriteBytes(suite.cleaner() / "files.txt", "old files\r\n");
        CurrentDirGuard cwd(suite.cleaner());
        FakeDialogs dialogs;
        TMainForm form(dialogs);
        form.show();
        const QSize ownSize = form.size();
        QVERIFY(form.PreviewLv->isHidden());

        form.PreviewBtn->click();  // returns once the walk has

        QVERIFY(States(form) == kIdle);
        QVERIFY(form.PreviewBtn->isEnabled());
        QCOMPARE(form.FilesLb->text(), QStringLiteral("3"));
        QCOMPARE(form.DiskLb->text(), QStringLiteral("0Mb"));
        for (const fs::path& file : found) {
            QVERIFY(fs::exists(file));
        }
        QCOMPARE(ReadBytes(suite.cleaner() / "files.txt"), std::string("old files\r\n"));
        QVERIFY(!fs::exists(suite.cleaner() / "dir.txt"));

        QVERIFY(form.PreviewLv->isVisible() && form.SharesLv->isVisible());
        QVERIFY(form.height() > ownSize.height());
        const QAbstractItemModel* files = form.PreviewLv->model();
        QCOMPARE(files->rowCount(), 3);
        // Largest first.
        QStringList listed;
        for (int row = 0; row < 3; ++row) {
            listed << files->index(row, 0).data().toString();
            QVERIFY2(SameFile(listed.back(), found[row]), qPrintable(listed.back()));
        }
        QCOMPARE(files->index(0, 1).data().toString(), QLocale().toString(5000));
        const QAbstractItemModel* shares = form.SharesLv->model();
        QCOMPARE(shares->rowCount(), 2);
        QVERIFY(SameFile(shares->index(0, 0).data().toString(), suite.suite() / "vostrel/tempxls"));
        QCOMPARE(shares->index(0, 1).data().toString(), QStringLiteral("2"));
        QCOMPARE(shares->index(0, 3).data().toString(), QLocale().toString(62.5, 'f', 1) + "%");
        QCOMPARE(shares->index(1, 3).data().toString(), QLocale().toString(37.5, 'f', 1) + "%");

        form.StartBtn->click();

        QVERIFY(form.PreviewLv->isHidden());
        QCOMPARE(form.size(), ownSize);
        QStringList deleted;
        for (const std::string& line : suite.ReadList("files.txt")) {
            deleted << QString::fromStdString(line);
        }
        deleted.sort();
        listed.sort();
        QCOMPARE(deleted, listed);
        for (const fs::path& file : found) {
            QVERIFY(!fs::exists(file));
        }
        QVERIFY(fs::exists(keep));
        QVERIFY(dialogs.errors.isEmpty());
    }

    void startAsksBeforeTheFirstDeleteAndCancelDeletesNothing() {
        SuiteFixture suite;
        const fs::path a = suite.AddFile("hollumbe/old.rec", 4 * 1048576);
        const fs::path b = suite.AddFile("vostrel/tempxls/x/report.xls", 1048576 + 10);
        WriteBytes(suite.cleaner() / "files.txt", "old files\r\n");
        CurrentDirGuard cwd(suite.cleaner());
        FakeDialogs dialogs;
        dialogs.answer = {false, true};  // Cancel, with the box ticked
        TMainForm form(dialogs);
        form.show();

        form.StartBtn->click();

        QCOMPARE(dialogs.questions.size(), 1);
        const quorvane::gui::Question& question = dialogs.questions.front();
        QCOMPARE(question.text, QStringLiteral("Delete 2 files, 5 MB, from the modules' folders? "
                                               "They cannot be restored."));
        QCOMPARE(question.yes, QStringLiteral("&Delete"));
        QCOMPARE(question.no, QStringLiteral("&Cancel"));
        QCOMPARE(question.checkBox, QStringLiteral("Don't &ask again"));
        QVERIFY(question.escapeSaysNo);
        QVERIFY(fs::exists(a) && fs::exists(b));
        QCOMPARE(ReadBytes(suite.cleaner() / "files.txt"), std::string("old files\r\n"));
        QVERIFY(!fs::exists(suite.cleaner() / "dir.txt"));
        // As after a preview: idle, the counts and what was found listed.
        QVERIFY(States(form) == kIdle);
        QCOMPARE(form.FilesLb->text(), QStringLiteral("2"));
        QVERIFY(form.PreviewLv->isVisible());
        QCOMPARE(form.PreviewLv->model()->rowCount(), 2);
        QVERIFY(!fs::exists(suite.cleaner() / "noask.txt"));  // ticked, but cancelled

        dialogs.answer = {true, true};  // Delete, and don't ask again
        form.StartBtn->click();
        QCOMPARE(dialogs.questions.size(), 2);
        QVERIFY(!fs::exists(a) && !fs::exists(b));
        QVERIFY(fs::exists(suite.cleaner() / "noask.txt"));

        const fs::path c = suite.AddFile("hollumbe/new.rec");
        form.StartBtn->click();
        QCOMPARE(dialogs.questions.size(), 2);  // swept at once
        QVERIFY(!fs::exists(c));
        QVERIFY(dialogs.errors.isEmpty());
    }

    // Start used to have the focus: one Space deleted everything found.
    void theWindowOpensWithTheFocusOnPreview() {
        SuiteFixture suite;
        const fs::path a = suite.AddFile("hollumbe/old.rec");
        CurrentDirGuard cwd(suite.cleaner());
        FakeDialogs dialogs;
        TMainForm form(dialogs);
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), form.PreviewBtn);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(form.PreviewLv->isVisible());
        QVERIFY(fs::exists(a));
        QVERIFY(dialogs.questions.isEmpty());
    }

    void everyButtonHasAnAccessKeyAndTabReadsTheWindowInBothLanguages() {
        for (const bool russian : {false, true}) {
            const quorvane::test::RussianTranslation translation("dustbane", russian);
            QVERIFY(translation.installed() == russian);
            FakeDialogs dialogs;
            TMainForm form(dialogs);
            form.show();
            QCoreApplication::processEvents();
            QCOMPARE(quorvane::test::AccessKeyProblems(form), QStringList());
            QCOMPARE(quorvane::test::TabOrderProblems(form), QStringList());
            QCOMPARE(quorvane::test::TabChain(form).size(), 4);
        }
    }

    // Escape is Stop while a sweep runs (the window stays), Close otherwise.
    void escapeStopsASweepFirstThenCloses() {
        SuiteFixture suite;
        const std::vector<fs::path> walked = AddLongWalk(suite);
        CurrentDirGuard cwd(suite.cleaner());
        FakeDialogs dialogs;
        TMainForm form(dialogs, std::chrono::milliseconds(0));
        form.show();
        ButtonStates afterEscape{};
        SweepGate gate(form, [&] {
            QTest::keyClick(form.PreviewBtn, Qt::Key_Escape);
            afterEscape = States(form);
        });
        form.StartBtn->click();
        QVERIFY(afterEscape == kIdle);
        QVERIFY(form.isVisible());
        QVERIFY(fs::exists(walked.front()));

        // Enter presses the focused button: Close.
        QTest::keyClick(form.CloseBtn, Qt::Key_Return);
        QVERIFY(!form.isVisible());
        form.show();
        QTest::keyClick(form.PreviewBtn, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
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
        // Files are deleted before the lists are saved, so a failed save does not bring them back.
        QVERIFY(!fs::exists(file));
        QVERIFY(!fs::exists(suite.cleaner() / "files.txt"));
    }

    void aDiskFaultKeepsTheOldListsIsToldAndTheNextSweepSaves() {
        if (!SmallDisk::Supported()) {
            QSKIP("no small disk to fill on this system");
        }
        // The full disk comes first and the read-only folder second, each with a suite of its own.
        for (const bool readOnly : {false, true}) {
            SuiteFixture suite;
            WriteBytes(suite.cleaner() / "dir.txt", "old dirs\r\n");
            WriteBytes(suite.cleaner() / "files.txt", "old files\r\n");
            const fs::path first = suite.AddFile("ziffrane/a.urls");
            // A found folder, so dir.txt has lines to write: an empty file
            // needs no room even on a full disk.
            const fs::path second = suite.AddFile("ziffrane/tempxls/sub/b.txt");
            SmallDisk disk(suite.cleaner());
            CurrentDirGuard cwd(suite.cleaner());  // onto the small disk
            if (!readOnly) {
                disk.fill();
            } else if (!disk.setReadOnly(true)) {
                // Passes over this turn only, instead of skipping the test, since the full disk
                // has been checked by then.
                continue;  // this process cannot make a folder read-only
            }
            FakeDialogs dialogs;
            TMainForm form(dialogs);

            form.StartBtn->click();
            QCOMPARE(dialogs.errors.size(), 1);
            QVERIFY2(dialogs.errors.front().contains(QStringLiteral("dir.txt")),
                     qPrintable(dialogs.errors.front()));
            QVERIFY(!fs::exists(first) && !fs::exists(second.parent_path()));
            QCOMPARE(ReadBytes(suite.cleaner() / "dir.txt"), std::string("old dirs\r\n"));
            QCOMPARE(ReadBytes(suite.cleaner() / "files.txt"), std::string("old files\r\n"));
            QVERIFY(States(form) == kIdle);

            // Both faults are undone whichever one this turn made.
            disk.makeRoom();
            disk.setReadOnly(false);
            form.StartBtn->click();  // finds nothing more, and saves its empty lists
            // Still the one box from the first sweep, so the second was saved without a complaint.
            QCOMPARE(dialogs.errors.size(), 1);
            // A sweep saves only what it found itself, so the old lines give way to empty lists.
            QVERIFY(suite.ReadList("files.txt").empty());
            QVERIFY(suite.ReadList("dir.txt").empty());
        }
    }

    void aRootWorkingDirectorySweepsNothing() {
        // No fixture stands around this test, so the window has to refuse before it walks
        // anything.
        CurrentDirGuard cwd("/");
        FakeDialogs dialogs;
        TMainForm form(dialogs);

        form.StartBtn->click();

        QCOMPARE(dialogs.errors.size(), 1);
        QVERIFY(dialogs.errors.front().contains(QStringLiteral("Nothing was cleaned")));
        QVERIFY(States(form) == kIdle);
        // A finished sweep leaves the bar at 100, so 0 shows that none ran.
        QCOMPARE(form.ProgressBar->value(), 0);
    }
};

// Supplies main() with the application object that widgets need. The .moc include must stay below
// the class, because the code generated for a Q_OBJECT class in a .cpp file needs its full
// definition.
QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"
