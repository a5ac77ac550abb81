#pragma once

#include "timekeep/core/local_time.h"
#include "timekeep/core/module_watch.h"
#include "timekeep/core/next_run.h"
#include "timekeep/core/rule_status.h"
#include "timekeep/core/rules_files.h"
#include "timekeep/core/rules_table.h"
#include "timekeep/core/scheduler_log.h"
#include "timekeep/core/scheduler_settings.h"
#include "timekeep/core/server_tasks.h"
#include "timekeep/core/tray_alerts.h"
#include "timekeep/core/unreadable_file.h"
#include "timekeep/gui/environment.h"
#include "timekeep/gui/rules_grid_delegate.h"
#include "timekeep/gui/rules_grid_view.h"

#include <QMainWindow>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPoint;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QTableView;
class QTableWidget;
class QTimer;

namespace quorvane::timekeep {

class BackgroundDelivery;
struct DeliveryEnd;
class RulesGridModel;
class RulesGridDelegate;
class TSettingsForm;

// The scheduler's main window: the rules grid and its editing, the log, the
// timers that drive the schedule, and the tray icon it minimises to.
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainForm(const TimekeepEnvironment& env, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Report delivery, run by every minute tick after its scan. By default
    // the waiting report goes to the report folder and the recipients.
    void setReportDelivery(std::function<void(const LocalDateTime& moment)> deliver) {
        deliverReports_ = std::move(deliver);
    }

    // A report's delivery is under way beside the tick.
    bool deliveryRunning() const;

    RulesTable& rules() { return rules_; }
    SchedulerLog& log() { return log_; }
    SchedulerSettings& settings() { return settings_; }
    TSettingsForm* settingsForm() const { return SettingsForm; }
    bool onDemandRequested() const { return onDemandRequested_; }
    int selectedRuleRow() const { return selectedRuleRow_; }
    const std::string& lastProjectDir() const { return settings_.lastProjectDir; }
    bool isRussianInterface() const;

    // Handlers, named after their control and event.
    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void Timer2Timer();
    void StatusTimerTimer();
    void SgTimerTimer();
    void AddBtnClick();
    void DeleteBtnClick();
    void MoveUpBtnClick();
    void MoveDownBtnClick();
    void RunNowBtnClick();
    void RulesSgContextPopup(const QPoint& position);
    void RulesSgClickCell(int row, int column);
    void RulesSgCheckBoxClick(int column, int row, bool checked);
    CellEditor RulesSgGetEditorType(int column, int row) const;
    bool RulesSgCanEditCell(int row, int column) const;
    void RulesSgComboChange(int column, int row, int item, const QString& text);
    bool RulesSgValidateText(int column, int row, const QString& text);
    QString RulesSgGridHint(int row, int column) const;
    void dxButton1Click();
    void dxButton2Click();
    void TrayClick();
    void Exit1Click();
    void Open1Click();
    void Timeschedulersettings1Click();
    void ServerTimerTimer();

    QPushButton* AddBtn;
    QPushButton* DeleteBtn;
    QPushButton* MoveUpBtn;
    QPushButton* MoveDownBtn;
    QPushButton* RunNowBtn;
    QLabel* NextRunLbl;  // in the status line: the selected rule's next run
    QLabel* LastRunLbl;  // ... and its last run
    QMenu* RulesPopup;
    QAction* RunNow1;
    RulesGridView* RulesSg;
    QCheckBox* ServerChk;
    QCheckBox* GetChk;
    QTableWidget* ServerSg;
    QPlainTextEdit* LogMemo;
    QPushButton* dxButton2;
    QPushButton* dxButton1;
    QLabel* PhraseLabel;
    QLabel* ElevationLabel;  // under the buttons; shown only when elevated
    QTimer* Timer1;
    QTimer* Timer2;
    QTimer* StatusTimer;
    QTimer* ServerTimer;
    QTimer* SgTimer;
    QSystemTrayIcon* Tray;
    QMenu* PopupMenu1;
    QAction* Open1;
    QAction* Exit1;
    QAction* Timeschedulersettings1;
    TSettingsForm* SettingsForm = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void buildServerGrid();
    void buildTimers();
    void buildTray();
    void buildKeyboardOrder();
    void FormClose();
    bool FormCloseQuery();
    int enabledRuleCount() const;
    void DeliverReports(const LocalDateTime& moment);
    void deliveryEnded(const DeliveryEnd& end);
    void showServerTasks();

    void minimiseApplication();
    void applyColumnWidths();
    void memoToLog();
    void tellElevation();
    void saveRules();
    void saveLogAndLastDir();
    void syncEmailProjects();
    void updateRuleStatus();
    NextRun nextRunOf(int row, const KindNames& kinds, const LocalDateTime& now) const;
    QString nextRunText(int row, const KindNames& kinds, const LocalDateTime& now) const;
    void showNextRun();
    QString trayNextLine(const KindNames& kinds, const LocalDateTime& now);
    StatusExtras statusExtras() const;
    QString lastRunText(int row) const;
    void showLastRun();
    bool inTray() const;
    void showBalloon(const QString& title, const QString& message);
    QString projectOfPath(const std::string& path) const;
    void tellModuleFailures();
    void tellSaveFailures(const std::vector<std::string>& errors,
                          const std::vector<Reason>& reasons);
    void tellDelivery(const std::string& reportName, DeliveryOutcome outcome);
    void setRuleButtons(bool enabled);
    void selectProjectCell(int row);
    bool isRuleRow(int row) const;
    void showError(const QString& message);
    QString suiteDir() const;
    void loadRulesAtStart();
    void rulesNotLoaded(const std::exception& error);
    void showUnreadable(const UnreadableFile& file);
    QString switchedOffText(const std::vector<SwitchedOffRule>& rules) const;
    bool keepRulesFiles();
    QString loadFailureText(const std::exception& error) const;
    void reportTickFailures(const std::vector<Reason>& failures, const LocalDateTime& moment);

    TimekeepEnvironment env_;
    RulesTable rules_;
    SchedulerLog log_;
    SchedulerSettings settings_;
    RulesGridModel* model_ = nullptr;
    RulesGridDelegate* delegate_ = nullptr;

    bool shownOnce_ = false;
    bool sessionEnding_ = false;  // a log-off or shutdown closes without asking
    bool onDemandRequested_ = false;
    int selectedRuleRow_ = 0;
    bool logEdited_ = false;  // the log box differs from log_
    bool tickRunning_ = false;
    bool tickBoxOpen_ = false;
    bool rulesFilesHeld_ = false;             // rules.sg is there but was not loaded
    bool rulesCopyKept_ = false;              // ... and a copy of it is kept as rules.sg.bad
    QStringList* startupProblems_ = nullptr;  // collects the start-up's boxes
    std::optional<UnreadableFile> recipientsUnreadable_;  // told with the start-up's boxes
    QString openDialogDir_;
    std::function<void(const LocalDateTime& moment)> deliverReports_;
    std::unique_ptr<BackgroundDelivery> delivery_;
    RulesTable serverTasks_;
    OrderServiceWatch orderServiceWatch_;
    ModuleWatch moduleWatch_;  // the module processes this program started

    // What the tray's next run was worked out from; it is worked out again
    // only when one of these changes, not every second.
    struct TrayNextKey {
        std::uint64_t revision = 0;
        LocalDate date;
        int minute = 0;
        bool onDemandRequested = false;
        bool catchUp = false;
        int runRequests = 0;
        bool operator==(const TrayNextKey&) const = default;
    };
    std::optional<TrayNextKey> trayNextKey_;
    QString trayNext_;
    TrayAlerts trayAlerts_;  // the failures told in the tray that still hold
};

}  // namespace quorvane::timekeep
