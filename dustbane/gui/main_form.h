#pragma once

#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

#include "dustbane/core/sweep_view.h"

class QCloseEvent;
class QLabel;
class QPushButton;

namespace quorvane::gui {
class UserDialogs;
}

namespace quorvane::dustbane {

class PercentGauge;
class Sweep;

// The cleaner's one window. Start runs a sweep of the suite folder and
// returns when it has; the window stays live meanwhile and shows the sweep's
// progress at a bounded rate. Stop ends it at its next check point.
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
    QPushButton* StopBtn;
    QPushButton* CloseBtn;

    // Runs on the sweep's thread each time the sweep refreshes the window;
    // lets a test hold a sweep at a known point.
    void setSweepPaceHook(std::function<void()> hook) { paceHook_ = std::move(hook); }

public slots:
    void StartBtnClick();
    void StopBtnClick();
    void CloseBtnClick();

signals:
    // A sweep has returned and the window is idle (tests and the benchmark
    // wait for it).
    void sweepReturned();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RunSweep();
    void RunAside(const std::function<void()>& step);
    void SetRunning(bool running);
    void ShowLeftovers(const Sweep& sweep);

    void ShowCounts(std::uint64_t fileCount, std::uint64_t totalSize) override;
    void ShowGauge(int percent) override;
    void ProcessEvents() override;

    gui::UserDialogs& dialogs_;
    std::function<void()> paceHook_;
    std::chrono::milliseconds refreshInterval_;
    Sweep* sweep_ = nullptr;     // the sweep on the stack of StartBtnClick, if any
    bool startPending_ = false;  // Start pressed while a stopped sweep unwinds
    bool closePending_ = false;  // closed while a sweep runs
};

}  // namespace quorvane::dustbane
