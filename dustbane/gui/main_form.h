#pragma once

#include <QWidget>
#include <chrono>
#include <cstdint>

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

// The cleaner's one window. Start runs a sweep of the suite folder right in
// its click handler, keeping the window live through the sweep's paced
// refresh; Stop ends it at its next check point.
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
    QPushButton* StartBtn;
    QPushButton* StopBtn;
    QPushButton* CloseBtn;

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
    void SetRunning(bool running);

    void ShowCounts(std::uint64_t fileCount, std::uint64_t totalSize) override;
    void ShowGauge(int percent) override;
    void ProcessEvents() override;
    void RunBlocking(const std::function<void()>& step) override;

    gui::UserDialogs& dialogs_;
    std::chrono::milliseconds refreshInterval_;
    Sweep* sweep_ = nullptr;     // the sweep on the stack of StartBtnClick, if any
    bool startPending_ = false;  // Start pressed while a stopped sweep unwinds
    bool closePending_ = false;  // closed while a sweep runs
};

}  // namespace quorvane::dustbane
