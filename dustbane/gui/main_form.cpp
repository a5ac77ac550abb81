#include "dustbane/gui/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <atomic>
#include <exception>
#include <filesystem>
#include <thread>

#include "dustbane/core/sweep.h"
#include "dustbane/gui/percent_gauge.h"
#include "gui_common/text.h"
#include "gui_common/user_dialogs.h"

namespace quorvane::dustbane {

namespace {

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& geometry,
                  Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QIcon& picture,
                        const QRect& geometry) {
    auto* button = new QPushButton(picture, caption, parent);
    button->setGeometry(geometry);
    return button;
}

}  // namespace

TMainForm::TMainForm(gui::UserDialogs& dialogs, std::chrono::milliseconds refreshInterval,
                     QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      refreshInterval_(refreshInterval) {
    setWindowTitle(tr("Quorvane files cleaner"));
    setFixedSize(304, 165);

    Label1 = MakeLabel(this,
                       tr("This tool will delete all unnecessary and outdated Quorvane "
                          "files. Please close all the modules before continue"),
                       QRect(8, 8, 288, 44), Qt::AlignLeft);
    Label1->setWordWrap(true);

    ProgressBar = new PercentGauge(this);
    ProgressBar->setGeometry(0, 60, 304, 20);
    ProgressBar->setForeColor(QColor(0, 64, 128));  // 8404992

    Label3 = MakeLabel(this, tr("Total files:"), QRect(8, 90, 64, 20), Qt::AlignLeft);
    FilesLb = MakeLabel(this, QString(), QRect(72, 90, 72, 20), Qt::AlignHCenter);
    Label4 = MakeLabel(this, tr("Disk space:"), QRect(148, 90, 72, 20), Qt::AlignRight);
    DiskLb = MakeLabel(this, QString(), QRect(224, 90, 72, 20), Qt::AlignHCenter);

    StartBtn = MakeButton(this, tr("  Start   "),
                          style()->standardIcon(QStyle::SP_MediaPlay), QRect(8, 124, 90, 31));
    StopBtn = MakeButton(this, tr(" Stop     "),
                         style()->standardIcon(QStyle::SP_MediaStop), QRect(107, 124, 90, 31));
    CloseBtn = MakeButton(this, tr("Close"), QIcon(), QRect(206, 124, 90, 31));
    StopBtn->setEnabled(false);

    connect(StartBtn, &QPushButton::clicked, this, &TMainForm::StartBtnClick);
    connect(StopBtn, &QPushButton::clicked, this, &TMainForm::StopBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TMainForm::CloseBtnClick);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

TMainForm::~TMainForm() = default;

void TMainForm::StartBtnClick() {
    if (sweep_ != nullptr) {
        // A stopped sweep has not reached its check point yet: this one
        // starts as soon as that one has returned, with lists of its own.
        startPending_ = true;
        SetRunning(true);
        return;
    }
    RunSweep();
    while (startPending_ && !closePending_) {
        startPending_ = false;
        RunSweep();
    }
    if (closePending_) {
        close();
    }
    emit sweepReturned();
}

void TMainForm::StopBtnClick() {
    SetRunning(false);
    startPending_ = false;
    if (sweep_ != nullptr) {
        sweep_->RequestStop();
    }
}

void TMainForm::CloseBtnClick() {
    close();
}

// Closing during a sweep stops it; the window goes once the sweep has
// returned, so nothing is left half-done by a program ending under it.
void TMainForm::closeEvent(QCloseEvent* event) {
    if (sweep_ == nullptr) {
        event->accept();
        return;
    }
    closePending_ = true;
    startPending_ = false;
    sweep_->RequestStop();
    StartBtn->setEnabled(false);
    StopBtn->setEnabled(false);
    CloseBtn->setEnabled(false);
    event->ignore();
}

void TMainForm::RunSweep() {
    SetRunning(true);
    try {
        Sweep sweep(std::filesystem::current_path(), *this, refreshInterval_);
        sweep_ = &sweep;
        SweepResult result = SweepResult::Stopped;
        RunAside([&] { result = sweep.Run(); });
        sweep_ = nullptr;
        // A stopped sweep left the buttons to Stop (or to a Start pressed since).
        if (result == SweepResult::Finished) {
            SetRunning(false);
            ReportLeftovers(sweep);
        }
    } catch (const std::exception& error) {
        // Nothing more can happen in this sweep: back to idle, so the user
        // can try again, and say why.
        sweep_ = nullptr;
        if (!closePending_) {
            SetRunning(false);
        }
        dialogs_.showError(this, gui::ToQString(error.what()));
    }
}

// The counters show what was found; what could not be removed or seen is
// said once the sweep is over, so nothing is left without a word.
void TMainForm::ReportLeftovers(const Sweep& sweep) {
    QStringList lines;
    if (sweep.LeftCount() > 0) {
        lines << tr("Items found but not deleted: %1.").arg(sweep.LeftCount());
    }
    if (sweep.UnreadableFolders() > 0) {
        lines << tr("Folders that could not be read (no access, or a path too long): %1.")
                     .arg(sweep.UnreadableFolders());
    }
    if (!lines.isEmpty() && !closePending_) {
        dialogs_.showMessage(this, lines.join(QLatin1Char('\n')));
    }
}

void TMainForm::SetRunning(bool running) {
    StartBtn->setEnabled(!running);
    CloseBtn->setEnabled(!running);
    StopBtn->setEnabled(running);
}

// The sweep calls these on its own thread; the window takes them in order on
// its thread, all of them before the sweep's end is seen (same queue).
void TMainForm::ShowCounts(std::uint64_t fileCount, std::uint64_t totalSize) {
    QMetaObject::invokeMethod(
        this,
        [this, fileCount, totalSize] {
            FilesLb->setText(QString::number(fileCount));
            DiskLb->setText(gui::ToQString(SizeText(totalSize)));
        },
        Qt::QueuedConnection);
}

void TMainForm::ShowGauge(int percent) {
    QMetaObject::invokeMethod(
        this, [this, percent] { ProgressBar->setValue(percent); }, Qt::QueuedConnection);
}

// The window's own loop runs all the time the sweep does.
void TMainForm::ProcessEvents() {
    if (paceHook_) {
        paceHook_();
    }
}

// A single file operation can stall far longer than a window may stay
// unanswered (a busy disk, a network drive), so the sweep runs on a thread of
// its own while this handler waits in a local event loop. The handlers that
// run meanwhile touch nothing of the sweep but its stop flag.
void TMainForm::RunAside(const std::function<void()>& step) {
    QEventLoop loop;
    std::exception_ptr failure;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        try {
            step();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    if (!done && sweep_ != nullptr) {
        sweep_->RequestStop();  // the application is quitting under us
    }
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace quorvane::dustbane
