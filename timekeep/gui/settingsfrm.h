#pragma once

#include "timekeep/core/scheduler_settings.h"
#include "timekeep/gui/environment.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace quorvane::timekeep {

class UpDown;

// The settings dialog. Its controls show the scheduler's settings, which the
// rest of the program reads while it runs: a change takes effect at once,
// OK stores it in settings.set, and Cancel only closes. Showing the dialog
// loads settings.set again.
class TSettingsForm : public QDialog {
    Q_OBJECT

public:
    TSettingsForm(SchedulerSettings& settings, const TimekeepEnvironment& env,
                  QWidget* parent = nullptr);

    // Load settings.set into the controls; also run once at start-up with the
    // dialog hidden.
    void FormShow();
    // Store and close; false (and the dialog stays) when settings.set cannot
    // be written.
    bool OkBtnClick();
    void dxButton2Click();
    void FormKeyDown(int key);
    void RunStartupChkClick();
    void EmailChkClick();
    void LoginChkClick();
    void PauseChkClick();
    void DirectoryChkClick();
    void ProjectCbChange();
    void EmailsMemoChange();
    void dxButton3Click();
    void SecureChkClick();
    void SecurityCbChange();
    void SecureLoginChkClick();

    // settings.set and the secure mail file when they were there but could
    // not be read at the last load: OK leaves them as they are.
    std::vector<UnreadableFile> unreadableFiles() const;

    // The recipient records after a synchronisation: refills the project
    // list and shows the first one.
    void setProjects(const std::vector<std::string>& names);

    // Boxes that live in the main window (server check, completed data).
    std::function<void(SchedulerSettings::Box, bool checked)> onMainWindowBox;

    QCheckBox* EmailChk;
    QGroupBox* MailGr;
    QLineEdit* UserEdt;
    QLineEdit* SmtpEdt;
    QLineEdit* EmailEdt;
    QComboBox* ProjectCb;
    QCheckBox* LoginChk;
    QPlainTextEdit* EmailsMemo;
    QLineEdit* PopEdt;
    QLineEdit* PasswordEdt;
    // The secure way to send, below the mail settings.
    QCheckBox* SecureChk;
    QGroupBox* SecureGr;
    QComboBox* SecurityCb;
    QLineEdit* PortEdt;
    QCheckBox* SecureLoginChk;
    QLineEdit* SecureUserEdt;
    QLineEdit* SecurePasswordEdt;
    // The options for a schedule that runs unattended.
    QGroupBox* UnattendedGr;
    QCheckBox* RestartEndedChk;
    QCheckBox* CatchUpChk;
    QCheckBox* RunStartupChk;
    QCheckBox* PauseChk;
    QLineEdit* PauseEdt;
    UpDown* PauseUD;
    QCheckBox* DirectoryChk;
    QLineEdit* DirEdt;
    QPushButton* dxButton3;
    QPushButton* OkBtn;
    QPushButton* dxButton2;
    QScrollArea* Scroller;  // holds every control above OK and Cancel

protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void fitToScreen();
    void nameFields();
    void buildSecureControls();
    void connectSecureControls();
    void syncSecureControls();
    bool secureLogInWithoutTls() const;
    void buildRunOptionControls();
    void connectRunOptionControls();
    void syncRunOptionControls();
    void connectControls();
    void boxClicked(SchedulerSettings::Box box, bool checked);
    QCheckBox* boxWidget(SchedulerSettings::Box box) const;
    void syncControls();
    void stepPause(int delta);

    SchedulerSettings& settings_;
    const TimekeepEnvironment& env_;
    // The record is written at every keystroke; a failing disk is told once
    // until a write succeeds again.
    bool recipientsWriteFailed_ = false;
    std::optional<UnreadableFile> settingsUnreadable_;
    std::optional<UnreadableFile> secureMailUnreadable_;
    std::optional<UnreadableFile> runOptionsUnreadable_;
};

}  // namespace quorvane::timekeep
