#pragma once

#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "dustbane/core/sweep_view.h"

class QCloseEvent;
class QLabel;
class QPushButton;
class QTableView;

namespace quorvane::gui {
class UserDialogs;
}

namespace quorvane::dustbane {

class FolderSharesModel;
class PercentGauge;
class PreviewFilesModel;
class Sweep;
struct SweepPreview;

// The cleaner's one window. Start runs a sweep of the suite folder and
// returns when it has; the window stays live meanwhile and shows the sweep's
// progress at a bounded rate. Stop ends it at its next check point. Preview
// walks as Start does and deletes nothing: the window then grows to list
// what a sweep would delete.
class TMainForm : public QWidget, private SweepView {
    Q_OBJECT

public:
    explicit TMainForm(gui::UserDialogs& dialogs,
                       std::chrono::milliseconds refreshInterval = std::chrono::milliseconds(40),
                       QWidget* parent = nullptr);
    ~TMainForm() override;

    QLabel* Label1;
    PercentGauge* ProgressBar;
    QLabel* Label3;
    QLabel* FilesLb;
    QLabel* Label4;
    QLabel* DiskLb;
    // Beside the totals, shown once a sweep has left something: what could
    // not be deleted, and folders that could not be read.
    QLabel* Label5;
    QLabel* LeftLb;
    QLabel* Label6;
    QLabel* UnreadLb;
    QPushButton* StartBtn;
    QPushButton* PreviewBtn;
    QPushButton* StopBtn;
    QPushButton* CloseBtn;
    // Shown after a preview: each mask folder's share, and the files a sweep
    // would delete, largest first.
    QTableView* SharesLv;
    QTableView* PreviewLv;

    // Runs on the sweep's thread each time the sweep refreshes the window;
    // lets a test hold a sweep at a known point.
    void setSweepPaceHook(std::function<void()> hook) { paceHook_ = std::move(hook); }

public slots:
    void StartBtnClick();
    void PreviewBtnClick();
    void StopBtnClick();
    void CloseBtnClick();

signals:
    // A sweep or preview has returned and the window is idle (tests and the
    // benchmark wait for it).
    void sweepReturned();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Task { Sweep, Preview };

    void Begin(Task task);
    void RunSweep(Task task);
    void RunAside(const std::function<void()>& step);
    void SetRunning(bool running);
    // After the walk, before the first delete; true to go on.
    bool AskBeforeDeleting(const Sweep& sweep);
    void ShowLeftovers(const Sweep& sweep);
    // Null hides the list and gives the window back its own size.
    void ShowPreview(std::shared_ptr<const SweepPreview> preview);

    void ShowCounts(std::uint64_t fileCount, std::uint64_t totalSize) override;
    void ShowGauge(int percent) override;
    void ProcessEvents() override;

    gui::UserDialogs& dialogs_;
    std::function<void()> paceHook_;
    std::chrono::milliseconds refreshInterval_;
    PreviewFilesModel* filesModel_;
    FolderSharesModel* sharesModel_;
    Sweep* sweep_ = nullptr;  // the sweep on the stack of Begin, if any
    // Start or Preview pressed while a stopped sweep unwinds.
    std::optional<Task> pending_;
    bool closePending_ = false;  // closed while a sweep runs
};

}  // namespace quorvane::dustbane
