#include "dustbane/gui/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <atomic>
#include <exception>
#include <filesystem>
#include <optional>
#include <thread>

#include "dustbane/core/sweep.h"
#include "dustbane/gui/percent_gauge.h"
#include "dustbane/gui/preview_model.h"
#include "gui_common/accessibility.h"
#include "gui_common/reason_text.h"
#include "gui_common/text.h"
#include "gui_common/user_dialogs.h"
#include "gui_common/window_fit.h"
#include "gui_common/window_keys.h"
#include "shared/os_calls.h"

namespace quorvane::dustbane {

namespace {

QLabel* MakeLabel(QWidget* parent, const QString& text, Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QIcon& picture) {
    return new QPushButton(picture, caption, parent);
}

// The window's sizes at 96 DPI and the default font; both grow with them.
constexpr QSize kOwnSize(304, 165);
// Room for the preview's tables below the window's own controls; wider, as
// they show full names.
constexpr QSize kPreviewSize(600, 470);
constexpr int kSharesHeight = 110;
constexpr int kMargin = 8;

QTableView* MakeTable(QWidget* parent, QAbstractItemModel* model) {
    auto* table = new QTableView(parent);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);  // Tab leaves the list
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideMiddle);
    table->setShowGrid(false);
    // Fixed row heights: a list of many files lays out in no time.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->hide();
    return table;
}

}  // namespace

TMainForm::TMainForm(gui::UserDialogs& dialogs, std::chrono::milliseconds refreshInterval,
                     QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      refreshInterval_(refreshInterval) {
    setWindowTitle(tr("Quorvane files cleaner"));

    Label1 = MakeLabel(this,
                       tr("This tool will delete all unnecessary and outdated Quorvane "
                          "files. Please close all the modules before continue"),
                       Qt::AlignLeft);
    Label1->setWordWrap(true);

    ProgressBar = new PercentGauge(this);
    ProgressBar->setFixedHeight(20);
    ProgressBar->setForeColor(QColor(0, 64, 128));  // 8404992

    Label3 = MakeLabel(this, tr("Total files:"), Qt::AlignLeft);
    FilesLb = MakeLabel(this, QString(), Qt::AlignHCenter);
    Label4 = MakeLabel(this, tr("Disk space:"), Qt::AlignRight);
    DiskLb = MakeLabel(this, QString(), Qt::AlignHCenter);
    Label5 = MakeLabel(this, tr("Not deleted:"), Qt::AlignLeft);
    LeftLb = MakeLabel(this, QString(), Qt::AlignHCenter);
    Label6 = MakeLabel(this, tr("Not read:"), Qt::AlignRight);
    UnreadLb = MakeLabel(this, QString(), Qt::AlignHCenter);
    const QString leftTip =
        tr("Items found but not deleted (in use, read-only, or changed "
           "during the sweep); they stay in the lists");
    const QString unreadTip =
        tr("Folders that could not be read (no access, or a path too "
           "long); what they hold was neither counted nor deleted");
    for (QLabel* label : {Label5, LeftLb}) {
        label->setToolTip(leftTip);
        label->hide();
    }
    for (QLabel* label : {Label6, UnreadLb}) {
        label->setToolTip(unreadTip);
        label->hide();
    }

    StartBtn = MakeButton(this, tr("  &Start   "), style()->standardIcon(QStyle::SP_MediaPlay));
    PreviewBtn = MakeButton(this, tr("&Preview"), QIcon());
    PreviewBtn->setToolTip(
        tr("Find what Start would delete, and list it, largest first; nothing is deleted"));
    StopBtn = MakeButton(this, tr(" S&top     "), style()->standardIcon(QStyle::SP_MediaStop));
    CloseBtn = MakeButton(this, tr("&Close"), QIcon());
    StopBtn->setEnabled(false);

    filesModel_ = new PreviewFilesModel(this);
    sharesModel_ = new FolderSharesModel(this);
    SharesLv = MakeTable(this, sharesModel_);
    SharesLv->setMinimumHeight(kSharesHeight / 2);
    PreviewLv = MakeTable(this, filesModel_);

    auto* counts = new QGridLayout;
    counts->setColumnStretch(1, 1);
    counts->setColumnStretch(3, 1);
    const std::pair<QLabel*, QLabel*> pairs[] = {
        {Label3, FilesLb}, {Label4, DiskLb}, {Label5, LeftLb}, {Label6, UnreadLb}};
    for (int i = 0; i < 4; ++i) {
        counts->addWidget(pairs[i].first, i / 2, (i % 2) * 2);
        counts->addWidget(pairs[i].second, i / 2, (i % 2) * 2 + 1);
    }
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {StartBtn, PreviewBtn, StopBtn, CloseBtn}) {
        buttons->addWidget(button);
    }
    auto* inner = [] {
        auto* box = new QVBoxLayout;
        box->setContentsMargins(kMargin, 0, kMargin, 0);
        return box;
    }();
    inner->addLayout(counts);
    inner->addStretch();
    inner->addLayout(buttons);
    inner->addWidget(SharesLv, 1);
    inner->addWidget(PreviewLv, 3);

    // The gauge runs the window's full width; the rest keeps a margin.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kMargin, 0, kMargin);
    auto* top = new QVBoxLayout;
    top->setContentsMargins(kMargin, 0, kMargin, 0);
    top->addWidget(Label1);
    layout->addLayout(top);
    layout->addWidget(ProgressBar);
    layout->addLayout(inner, 1);

    connect(StartBtn, &QPushButton::clicked, this, &TMainForm::StartBtnClick);
    connect(PreviewBtn, &QPushButton::clicked, this, &TMainForm::PreviewBtnClick);
    connect(StopBtn, &QPushButton::clicked, this, &TMainForm::StopBtnClick);
    connect(CloseBtn, &QPushButton::clicked, this, &TMainForm::CloseBtnClick);
    // Space or Enter on a window just opened must not delete anything.
    PreviewBtn->setFocus();
    gui::EnterPressesFocusedButtons(this);
    PreviewBtn->setDefault(true);

    ProgressBar->setAccessibleName(tr("Progress"));
    SharesLv->setAccessibleName(tr("Each folder's share"));
    PreviewLv->setAccessibleName(tr("Files a sweep would delete"));
    gui::ExposeWindows();
    gui::NameControls(*this);
    gui::FitToScreen(*this, kOwnSize);
}

TMainForm::~TMainForm() = default;

void TMainForm::StartBtnClick() {
    Begin(Task::Sweep);
}

void TMainForm::PreviewBtnClick() {
    Begin(Task::Preview);
}

void TMainForm::Begin(Task task) {
    if (sweep_ != nullptr) {
        // A stopped sweep has not reached its check point yet: this one
        // starts as soon as that one has returned, with lists of its own.
        pending_ = task;
        SetRunning(true);
        return;
    }
    RunSweep(task);
    while (pending_ && !closePending_) {
        const Task next = *pending_;
        pending_.reset();
        RunSweep(next);
    }
    if (closePending_) {
        close();
    }
    emit sweepReturned();
}

void TMainForm::StopBtnClick() {
    SetRunning(false);
    pending_.reset();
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
    pending_.reset();
    sweep_->RequestStop();
    StartBtn->setEnabled(false);
    PreviewBtn->setEnabled(false);
    StopBtn->setEnabled(false);
    CloseBtn->setEnabled(false);
    event->ignore();
}

// Escape is Stop while a sweep runs, and Close otherwise.
void TMainForm::keyPressEvent(QKeyEvent* event) {
    if (!gui::EscapePresses(*event, {StopBtn, CloseBtn}) &&
        !gui::EnterPressesDefault(*event, PreviewBtn)) {
        QWidget::keyPressEvent(event);
    }
}

void TMainForm::RunSweep(Task task) {
    SetRunning(true);
    std::shared_ptr<const SweepPreview> shown;
    if (task == Task::Sweep) {
        shown = filesModel_->preview();  // freed with the sweep's own lists, aside
        ShowPreview(nullptr);            // what it listed is about to change
    }
    std::optional<Sweep> sweep;
    try {
        sweep.emplace(os::CurrentFolder(), static_cast<SweepView&>(*this), refreshInterval_);
        sweep_ = &*sweep;
        SweepResult result = SweepResult::Stopped;
        std::shared_ptr<const SweepPreview> preview;
        // Sorting a large list is no work for the window's thread, nor is
        // freeing it: the window keeps only the counts.
        const auto takePreview = [&] {
            preview = std::make_shared<const SweepPreview>(sweep->TakePreview());
        };
        bool found = false;  // walked for a sweep, nothing deleted yet
        RunAside([&] {
            shown.reset();
            if (task == Task::Sweep) {
                found = (result = sweep->Find()) == SweepResult::Finished;
            } else if ((result = sweep->Preview()) == SweepResult::Finished) {
                takePreview();
            }
            if (!found) {
                sweep->ReleaseLists();
            }
        });
        if (found && AskBeforeDeleting(*sweep)) {
            RunAside([&] {
                result = sweep->RemoveFound();
                sweep->ReleaseLists();
            });
        } else if (found) {
            // Cancelled: as after a preview of the same walk.
            RunAside([&] {
                takePreview();
                sweep->ReleaseLists();
            });
        }
        sweep_ = nullptr;
        // A stopped sweep left the buttons to Stop (or to a Start pressed since).
        if (result == SweepResult::Finished) {
            SetRunning(false);
            ShowLeftovers(*sweep);
            if (preview) {
                ShowPreview(std::move(preview));
            }
        }
    } catch (const ListNotSavedError& error) {
        // Everything is done but the record of it: the counts still say what
        // was left, and the box which list was not written.
        sweep_ = nullptr;
        if (!closePending_) {
            SetRunning(false);
        }
        ShowLeftovers(*sweep);
        dialogs_.showError(this,
                           tr("The sweep has finished, but its list %1 could not be "
                              "written: %2\n%3")
                               .arg(gui::ToQString(error.list()), gui::ReasonText(error.fault()),
                                    gui::PathQString(error.path())));
    } catch (const std::exception& error) {
        // Nothing more can happen in this sweep: back to idle, so the user
        // can try again, and say why.
        sweep_ = nullptr;
        if (!closePending_) {
            SetRunning(false);
        }
        if (sweep) {
            ShowLeftovers(*sweep);  // whatever it got to, told as for any sweep
        }
        dialogs_.showError(this, gui::ReasonText(error));
    }
}

// The counters show what was found; what a sweep could not remove or read
// stands beside them, without a box to close: a folder that never empties (a
// module's folder holding the user's own files) is no alarm. A sweep that
// ended in an error says so too, as the box beside it says nothing of them.
void TMainForm::ShowLeftovers(const Sweep& sweep) {
    const auto show = [](QLabel* label, QLabel* count, std::uint64_t value) {
        count->setText(QString::number(value));
        label->setVisible(value > 0);
        count->setVisible(value > 0);
    };
    show(Label5, LeftLb, sweep.LeftCount());
    show(Label6, UnreadLb, sweep.UnreadableFolders());
}

void TMainForm::ShowPreview(std::shared_ptr<const SweepPreview> preview) {
    const bool shown = preview != nullptr;
    filesModel_->setPreview(preview);
    sharesModel_->setPreview(std::move(preview));
    if (shown) {
        const int numbers = fontMetrics().horizontalAdvance(QStringLiteral("0000000000"));
        SharesLv->setColumnWidth(FolderSharesModel::FilesColumn, numbers * 3 / 4);
        SharesLv->setColumnWidth(FolderSharesModel::SizeColumn, numbers);
        SharesLv->setColumnWidth(FolderSharesModel::ShareColumn, numbers * 2 / 3);
        PreviewLv->setColumnWidth(PreviewFilesModel::SizeColumn, numbers);
    }
    SharesLv->setVisible(shown);
    PreviewLv->setVisible(shown);
    // The window grows for the lists, never past the screen: they scroll.
    setMinimumSize(0, 0);
    gui::FitToScreen(*this, shown ? kPreviewSize : kOwnSize);
}

void TMainForm::SetRunning(bool running) {
    StartBtn->setEnabled(!running);
    PreviewBtn->setEnabled(!running);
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
            // Whole megabytes, as the suite counts them, in the user's words.
            DiskLb->setText(tr("%1Mb").arg(totalSize / 1048576));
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
