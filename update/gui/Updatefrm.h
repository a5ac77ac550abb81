#pragma once

#include "gui_common/user_dialogs.h"
#include "update/core/download.h"
#include "update/core/download_gauge.h"
#include "update/core/update_session.h"

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

// The updater's main window: the installed data's date, the list of
// available updates, and "Update", which downloads, unpacks and hands over to
// the completion dialog.
namespace quorvane::update {

class TCopyForm;

// The text with a place to break every few characters where it has none
// (a long file name), so a message box can wrap it.
QString BreakableText(const QString& text);
// Why nothing could be installed when Windows refused this user path.
QString AdministratorRightsText(const std::filesystem::path& path);

class TUpdateForm : public QWidget {
    Q_OBJECT
public:
    TUpdateForm(UpdateSession& session, gui::UserDialogs& dialogs, QWidget* parent = nullptr);
    void setCopyForm(TCopyForm* copyForm) { copyForm_ = copyForm; }

    QProgressBar* ProgressBar;
    QLabel* GaugeLbl;  // bytes, speed and time left beside the gauge
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* DateLabel;
    QTableWidget* UpdateSg;
    QPushButton* dxButton2;  // "Update"
    QPushButton* dxButton1;  // "Cancel"

    bool downloading() const { return downloading_; }
    void setDownloadLimits(const DownloadLimits& limits) { downloadLimits_ = limits; }

public slots:
    void FormShow();
    void dxButton1Click();
    void dxButton2Click();
    // Bytes of the archive received so far.
    void httpWork(std::int64_t workCount);
    // The length the site announced for the archive; 0 when none.
    void httpLength(std::int64_t total);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool fetchUpdate();
    bool unpackUpdate();
    void showGauge();

    UpdateSession& session_;
    gui::UserDialogs& dialogs_;
    TCopyForm* copyForm_ = nullptr;
    bool shown_ = false;
    bool downloading_ = false;
    bool closeRequested_ = false;
    // Set by Cancel or Close; the running download sees it and ends.
    std::atomic<bool> cancelDownload_{false};
    DownloadLimits downloadLimits_;
    DownloadGauge gauge_;
    QTimer* gaugeTimer_;  // keeps the speed true while nothing arrives
};

}  // namespace quorvane::update
