#include "timekeep/gui/mainfrm.h"
#include "timekeep/gui/mainfrm_shared.h"

#include "gui_common/accessibility.h"
#include "gui_common/html_cell_delegate.h"
#include "gui_common/text.h"
#include "gui_common/window_fit.h"
#include "platform/folders.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "timekeep/core/minute_tick.h"
#include "timekeep/core/module_table.h"
#include "timekeep/core/new_rule.h"
#include "timekeep/core/recipients.h"
#include "timekeep/core/report_delivery.h"
#include "timekeep/core/rule_kind.h"
#include "timekeep/core/rule_status.h"
#include "timekeep/core/rules_files.h"
#include "timekeep/gui/app_icon.h"
#include "timekeep/gui/background_delivery.h"
#include "timekeep/gui/memo_lines.h"
#include "timekeep/gui/next_run_text.h"
#include "timekeep/gui/rules_grid_model.h"
#include "timekeep/gui/rules_grid_view.h"
#include "timekeep/gui/settingsfrm.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

namespace quorvane::timekeep {
namespace {

constexpr int kStatusMs = 1000;
constexpr int kColumnFitMs = 100;
constexpr int kServerGridRows = 50;  // the header row included
constexpr int kPollMs = 30000;
constexpr int kMinimumColumnWidth = 10;
const char* const kRussianAdd = "Добавить";

// A column is never narrower than its header's text, and a list column
// never narrower than the words its cells show ("On demand", "Ежемесячно").
int ColumnNeed(const QTableView& grid, int column) {
    const int header =
        std::max(kMinimumColumnWidth, grid.horizontalHeader()->sectionSizeHint(column));
    const bool words = column == col::kType || column == col::kDayOfWeek || column == col::kMonth;
    const QAbstractItemView& view = grid;  // the table's own measure is protected
    return words ? std::max(header, view.sizeHintForColumn(column)) : header;
}

std::string LocaleShortDate(const LocalDate& day) {
    return gui::FromQString(
        QLocale().toString(QDate(day.year, day.month, day.day), QLocale::ShortFormat));
}

// A log line starts with the user's short date and the time.
std::string LocaleTimeStamp(const LocalDateTime& moment) {
    const QTime time(moment.hour, moment.minute, moment.second);
    return LocaleShortDate(moment.date) + ' ' +
           gui::FromQString(time.toString(QStringLiteral("HH:mm:ss")));
}

}  // namespace

TMainForm::TMainForm(const TimekeepEnvironment& env, QWidget* parent)
    : QMainWindow(parent),
      env_(env),
      log_(LocaleTimeStamp),
      delivery_(std::make_unique<BackgroundDelivery>()),
      serverTasks_(MakeServerTaskGrid()) {
    delivery_->onEnded = [this](const DeliveryEnd& end) { deliveryEnded(end); };
    // Each window is one run of the program: what an earlier one held is not held here.
    env_.files = env.files.newRun();
    setWindowTitle(tr("Time scheduler"));
    setWindowIcon(SchedulerIcon());
    buildControls();
    gui::FitToScreen(*this, kDesignedSize);
    FormCreate();
    SettingsForm = new TSettingsForm(settings_, env_, this);
    SettingsForm->onMainWindowBox = [this](SchedulerSettings::Box box, bool checked) {
        QCheckBox* widget = box == SchedulerSettings::Box::Server ? ServerChk : GetChk;
        const QSignalBlocker blocker(widget);
        widget->setChecked(checked);
    };
    buildTray();
    buildTimers();
    RulesSg->setAccessibleName(tr("Rules"));
    ServerSg->setAccessibleName(tr("Server tasks"));
    LogMemo->setAccessibleName(tr("Log"));
    gui::NameControls(*this);
    buildKeyboardOrder();
#ifndef QT_NO_SESSIONMANAGER
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(
            application, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { sessionEnding_ = true; }, Qt::DirectConnection);
    }
#endif
}

// The widgets outlive the members they show, so they are parted from them
// before the members go.
TMainForm::~TMainForm() {
    for (QTimer* timer : {Timer1, Timer2, StatusTimer, ServerTimer, SgTimer}) {
        timer->stop();
    }
    delivery_->onEnded = nullptr;  // too late to tell: the log is saved
    delivery_->stop();
    delete SettingsForm;
    SettingsForm = nullptr;
    RulesSg->setModel(nullptr);
    delete model_;
    model_ = nullptr;
    rules_.onChanged = nullptr;
    log_.onLineAdded = nullptr;
    settings_.onBoxClicked = nullptr;
}

void TMainForm::buildControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    AddBtn = new QPushButton(tr("     &Add        "), central);
    DeleteBtn = new QPushButton(tr("   &Delete      "), central);
    MoveUpBtn = new QPushButton(tr("  Move &up   "), central);
    MoveDownBtn = new QPushButton(tr("Move do&wn"), central);
    RunNowBtn = new QPushButton(tr("Run &now"), central);
    setRuleButtons(false);

    RulesSg = new RulesGridView(central);
    model_ = new RulesGridModel(rules_, this);
    model_->canEdit = [this](int row, int column) { return RulesSgCanEditCell(row, column); };
    model_->gridHint = [this](int row, int column) { return RulesSgGridHint(row, column); };
    model_->checkBoxClicked = [this](int column, int row, bool checked) {
        RulesSgCheckBoxClick(column, row, checked);
    };
    delegate_ = new RulesGridDelegate(this);
    delegate_->editorType = [this](int column, int row) {
        return RulesSgGetEditorType(column, row);
    };
    delegate_->comboChange = [this](int column, int row, int item, const QString& text) {
        RulesSgComboChange(column, row, item, text);
    };
    delegate_->showError = [this](const QString& message) { showError(message); };
    delegate_->acceptText = [this](int column, int row, const QString& text) {
        return RulesSgValidateText(column, row, text);
    };
    delegate_->leaveGrid = [this](bool next) { RulesSg->leave(next); };
    RulesSg->isListCell = [](const QModelIndex& index) {
        return index.column() >= col::kType && index.column() <= col::kMinute;
    };
    RulesSg->landingColumn = col::kProject;
    RulesSg->setModel(model_);
    RulesSg->setItemDelegate(delegate_);
    RulesSg->verticalHeader()->hide();
    RulesSg->verticalHeader()->setDefaultSectionSize(RulesSg->fontMetrics().height() + 8);
    RulesSg->setWordWrap(false);
    RulesSg->setSelectionMode(QAbstractItemView::SingleSelection);
    RulesSg->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Editing starts, and a list drops down, on the first click (a key that
    // moves the current cell opens nothing, see RulesGridView).
    RulesSg->setEditTriggers(QAbstractItemView::CurrentChanged |
                             QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    RulesSg->horizontalHeader()->setHighlightSections(false);
    RulesSg->horizontalHeader()->setMinimumSectionSize(kMinimumColumnWidth);
    RulesSg->horizontalHeader()->setSectionsClickable(false);
    connect(RulesSg, &QTableView::pressed, this, [this](const QModelIndex& index) {
        RulesSgClickCell(RulesGridModel::tableRow(index), index.column());
    });
    // The selected rule follows the current cell however it moved.
    connect(RulesSg->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    RulesSgClickCell(RulesGridModel::tableRow(current), current.column());
                }
            });
    connect(RulesSg, &RulesGridView::deleteKeyPressed, this, [this] {
        if (DeleteBtn->isEnabled()) {
            DeleteBtn->click();
        }
    });
    connect(RulesSg->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                if (width > 0 && rules_.columnWidth(column) != width) {
                    rules_.setColumnWidth(column, width);
                }
            });
    connect(model_, &QAbstractItemModel::modelReset, this, &TMainForm::applyColumnWidths);
    // A pick may bring a longer word into a list column.
    connect(model_, &QAbstractItemModel::dataChanged, this, &TMainForm::applyColumnWidths);
    RulesPopup = new QMenu(RulesSg);
    RunNow1 = RulesPopup->addAction(tr("Run &now"));
    connect(RunNow1, &QAction::triggered, this, &TMainForm::RunNowBtnClick);
    RulesSg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RulesSg, &QWidget::customContextMenuRequested, this, &TMainForm::RulesSgContextPopup);
    NextRunLbl = new QLabel(this);
    statusBar()->addWidget(NextRunLbl, 1);
    LastRunLbl = new QLabel(this);
    LastRunLbl->setTextFormat(Qt::PlainText);  // the log's text, never markup
    statusBar()->addWidget(LastRunLbl, 1);

    ServerChk = new QCheckBox(QStringLiteral("&Использовать серверную проверку"), central);
    GetChk = new QCheckBox(QStringLiteral("Получать данные для завершенных прое&ктов"), central);
    connect(ServerChk, &QCheckBox::toggled, this, [this](bool checked) {
        settings_.setChecked(SchedulerSettings::Box::Server, checked);
    });
    connect(GetChk, &QCheckBox::toggled, this,
            [this](bool checked) { settings_.setChecked(SchedulerSettings::Box::Get, checked); });
    buildServerGrid();

    LogMemo = new QPlainTextEdit(central);
    LogMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    LogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LogMemo->setTabChangesFocus(true);  // Tab goes on to the buttons below
    connect(LogMemo, &QPlainTextEdit::textChanged, this, [this] { logEdited_ = true; });
    // A new line goes on top of the box as well; edits the box already had
    // stay to be read back.
    log_.onLineAdded = [this](const std::string& line) {
        const bool edited = logEdited_;
        QTextCursor cursor(LogMemo->document());
        cursor.movePosition(QTextCursor::Start);
        cursor.insertText(gui::ToQString(line) +
                          (LogMemo->document()->isEmpty() ? QString() : QStringLiteral("\n")));
        logEdited_ = edited;
    };

    dxButton2 = new QPushButton(tr("Run On D&emand projects"), central);
    dxButton1 = new QPushButton(tr("&OK"), central);
    PhraseLabel =
        new QLabel(tr("Your on-demand projects will be run within the current queue"), central);
    PhraseLabel->setVisible(false);
    // A line of its own under the window's buttons: a third of the status
    // bar would wrap it into a tall block that squeezes the grids.
    ElevationLabel = new QLabel(central);
    ElevationLabel->setWordWrap(true);
    ElevationLabel->setVisible(false);  // only a scheduler run as administrator says it

    connect(AddBtn, &QPushButton::clicked, this, &TMainForm::AddBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TMainForm::DeleteBtnClick);
    connect(MoveUpBtn, &QPushButton::clicked, this, &TMainForm::MoveUpBtnClick);
    connect(MoveDownBtn, &QPushButton::clicked, this, &TMainForm::MoveDownBtnClick);
    connect(RunNowBtn, &QPushButton::clicked, this, &TMainForm::RunNowBtnClick);
    connect(dxButton1, &QPushButton::clicked, this, &TMainForm::dxButton1Click);
    connect(dxButton2, &QPushButton::clicked, this, &TMainForm::dxButton2Click);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {AddBtn, DeleteBtn, RunNowBtn, MoveUpBtn, MoveDownBtn}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    // One above the other: side by side, the long Russian captions would
    // make the window wider than a small screen at a large scale.
    auto* serverBoxes = new QVBoxLayout;
    serverBoxes->setSpacing(0);
    serverBoxes->addWidget(ServerChk);
    serverBoxes->addWidget(GetChk);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(dxButton2);
    bottom->addStretch();
    bottom->addWidget(PhraseLabel);
    bottom->addWidget(dxButton1);

    auto* layout = new QVBoxLayout(central);
    layout->addLayout(buttons);
    layout->addWidget(RulesSg, 3);
    layout->addLayout(serverBoxes);
    layout->addWidget(ServerSg, 2);
    layout->addWidget(LogMemo, 2);
    layout->addLayout(bottom);
    layout->addWidget(ElevationLabel);

    QMenu* settingsMenu = menuBar()->addMenu(tr("&Settings"));
    Timeschedulersettings1 = settingsMenu->addAction(tr("&Time scheduler settings"));
    connect(Timeschedulersettings1, &QAction::triggered, this,
            &TMainForm::Timeschedulersettings1Click);
}

void TMainForm::buildServerGrid() {
    ServerSg = new QTableWidget(kServerGridRows - 1, 4, centralWidget());
    ServerSg->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Проект"), QStringLiteral("Статус"), QStringLiteral("Путь")});
    ServerSg->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ServerSg->horizontalHeader()->setMinimumSectionSize(kMinimumColumnWidth);
    ServerSg->verticalHeader()->hide();
    ServerSg->verticalHeader()->setDefaultSectionSize(ServerSg->fontMetrics().height() + 8);
    // The task grid only shows tasks: no cell is ever edited and a click
    // selects nothing.
    ServerSg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ServerSg->setSelectionMode(QAbstractItemView::NoSelection);
    ServerSg->setFocusPolicy(Qt::NoFocus);
    ServerSg->setItemDelegate(new gui::HtmlCellDelegate(ServerSg));
    const int widths[] = {20, 203, 121, 408};
    for (int column = 0; column < 4; ++column) {
        ServerSg->setColumnWidth(column, widths[column]);
    }
}

void TMainForm::buildTimers() {
    auto timer = [this](int interval, void (TMainForm::*handler)()) {
        auto* made = new QTimer(this);
        connect(made, &QTimer::timeout, this, handler);
        if (interval > 0) {
            made->start(interval);
        }
        return made;
    };
    Timer1 = timer(kMinuteTickMs, &TMainForm::Timer1Timer);
    Timer2 = timer(0, &TMainForm::Timer2Timer);
    StatusTimer = timer(kStatusMs, &TMainForm::StatusTimerTimer);
    // Armed once the window is first shown; each poll re-arms it.
    ServerTimer = timer(0, &TMainForm::ServerTimerTimer);
    SgTimer = timer(kColumnFitMs, &TMainForm::SgTimerTimer);
}

void TMainForm::buildTray() {
    Tray = new QSystemTrayIcon(SchedulerIcon(), this);
    PopupMenu1 = new QMenu(this);
    Open1 = PopupMenu1->addAction(tr("&Open"));
    Exit1 = PopupMenu1->addAction(tr("E&xit"));
    Tray->setContextMenu(PopupMenu1);
    connect(Open1, &QAction::triggered, this, &TMainForm::Open1Click);
    connect(Exit1, &QAction::triggered, this, &TMainForm::Exit1Click);
    connect(Tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) {
            TrayClick();
        }
    });
}

// --- Start and stop ---------------------------------------------------------

void TMainForm::FormCreate() {
    shownOnce_ = false;
    onDemandRequested_ = false;
    if (env_.makeProgramDirCurrent) {
        platform::MakeProgramDirCurrent();
    }
    // Every report goes to the common addresses too, so their record must
    // exist. A list that cannot be written is told when a rule needs it; one
    // that cannot be read is told at start, with the other held files.
    recipientsUnreadable_ = EnsureCommonEmailRecord(env_.files);
    EnsureReportsFolder(env_.files);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FormShow();
}

bool TMainForm::isRussianInterface() const {
    // The caption as it reads, without its access key's mark.
    return QString(AddBtn->text()).remove(QLatin1Char('&')) == QString::fromUtf8(kRussianAdd);
}

void TMainForm::Timer2Timer() {
    Timer2->stop();
    if (!env_.arguments.isEmpty() && env_.arguments.front() == QLatin1String("-min")) {
        minimiseApplication();
    }
}

void TMainForm::FormClose() {
    // A delivery under way is cut off; its report is delivered at the next start.
    delivery_->stop();
    memoToLog();
    saveLogAndLastDir();
    SettingsForm->OkBtnClick();
    SettingsForm->close();
    saveRules();
    Tray->hide();
}

// --- Minute tick and status -------------------------------------------------

void TMainForm::Timer1Timer() {
    // One tick at a time: a tick that comes while another still waits on a
    // server (Timer1 re-armed by Add, or a local event loop) is skipped.
    if (tickRunning_) {
        return;
    }
    tickRunning_ = true;
    Timer1->stop();
    std::vector<Reason> failures;
    std::vector<std::string> saveFailures;
    std::vector<Reason> saveReasons;
    LocalDateTime moment = env_.clock->now();
    try {
        memoToLog();
        TickEnvironment tick{rules_,
                             log_,
                             env_.files,
                             env_.programDir,
                             *env_.clock,
                             *env_.registry,
                             *env_.starter,
                             [this](const LocalDateTime& at) { DeliverReports(at); },
                             settings_.lastProjectDir,
                             keepRulesFiles(),
                             &moduleWatch_};
        const TickResult result = RunMinuteTick(tick, settings_.tickSettings(onDemandRequested_));
        moment = result.moment;
        failures = result.reasons;
        saveFailures = result.saveErrors;
        saveReasons.assign(result.reasons.end() - static_cast<std::ptrdiff_t>(saveFailures.size()),
                           result.reasons.end());
    } catch (const std::exception& error) {
        failures.push_back(ReasonOf(error));
    }
    tickRunning_ = false;
    // The next tick comes a minute on, whatever the user does with the box.
    Timer1->start(kMinuteTickMs);
    tellModuleFailures();
    tellSaveFailures(saveFailures, saveReasons);
    reportTickFailures(failures, moment);
}

// A failure that repeats every minute gets one box until the user closes it;
// the log keeps the ones that came meanwhile, in its own words.
void TMainForm::reportTickFailures(const std::vector<Reason>& failures,
                                   const LocalDateTime& moment) {
    if (failures.empty()) {
        return;
    }
    if (tickBoxOpen_) {
        for (const Reason& failure : failures) {
            log_.add(moment, "Minute tick", ": unsuccessful :: " + EnglishText(failure));
        }
        return;
    }
    tickBoxOpen_ = true;
    QStringList shown;
    for (const Reason& failure : failures) {
        shown << gui::ReasonText(failure);
    }
    showError(shown.join(QLatin1Char('\n')));
    tickBoxOpen_ = false;
}

void TMainForm::DeliverReports(const LocalDateTime& moment) {
    if (deliverReports_) {
        deliverReports_(moment);
        return;
    }
    // One report at a time: a tick that comes while a delivery is still under
    // way leaves it to finish, and the next report waits for a later tick.
    if (delivery_->running()) {
        return;
    }
    delivery_->start({env_.files, settings_, env_.mail, env_.mailPorts, LocaleShortDate, moment});
}

bool TMainForm::deliveryRunning() const {
    return delivery_->running();
}

// The lines carry the moment of the tick that started the delivery; the
// next tick saves them with the log.
void TMainForm::deliveryEnded(const DeliveryEnd& end) {
    for (const std::string& event : end.events) {
        log_.add(end.moment, event, "");
    }
    for (const auto& [reportName, outcome] : end.outcomes) {
        tellDelivery(reportName, outcome);
    }
    if (end.error) {
        reportTickFailures({end.errorReason}, end.moment);
    }
}

// --- Server-ordered tasks ----------------------------------------------------

void TMainForm::ServerTimerTimer() {
    ServerTimer->stop();
    PollEnvironment poll{serverTasks_,
                         log_,
                         env_.programDir,
                         *env_.registry,
                         *env_.starter,
                         *env_.clock,
                         settings_,
                         env_.orderServiceHost,
                         env_.connectOrderService,
                         [] { QCoreApplication::processEvents(); },
                         [this] { return Timer1->isActive(); },
                         &moduleWatch_};
    const PollResult result = RunServerPoll(poll);
    showServerTasks();
    // An unreachable service is logged once, not shown in a box every 30 s.
    orderServiceWatch_.record(result, log_, env_.clock->now(), env_.orderServiceHost);
    ServerTimer->start(kPollMs);
}

void TMainForm::showServerTasks() {
    ServerSg->setRowCount(serverTasks_.rowCount() - 1);
    for (int row = 1; row < serverTasks_.rowCount(); ++row) {
        for (int column = 0; column < taskcol::kCount; ++column) {
            auto* item = new QTableWidgetItem(gui::ToQString(serverTasks_.text(column, row)));
            // The state and status texts are the program's own markup; the
            // project and its path come from server.lst and stay plain.
            const bool markup = column == taskcol::kState || column == taskcol::kStatus;
            item->setData(gui::kCellMarkupRole, markup);
            if (markup) {
                // A screen reader says the words, not their markup.
                item->setData(Qt::AccessibleTextRole, gui::PlainText(item->text()));
            }
            if (const auto colour = serverTasks_.colour(column, row)) {
                item->setBackground(QColor(colour->red, colour->green, colour->blue));
            }
            ServerSg->setItem(row - 1, column, item);
        }
    }
}

// --- Buttons, menu and tray -------------------------------------------------

void TMainForm::dxButton1Click() {
    minimiseApplication();
}

void TMainForm::dxButton2Click() {
    onDemandRequested_ = true;
    env_.dialogs->showMessage(this, PhraseLabel->text());
}

void TMainForm::Timeschedulersettings1Click() {
    SettingsForm->show();
    SettingsForm->raise();
    SettingsForm->activateWindow();
}

void TMainForm::minimiseApplication() {
    if (env_.trayAvailable) {
        Tray->show();
        hide();
    } else {
        // Without a notification area the taskbar must bring the window back.
        showMinimized();
    }
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && env_.trayAvailable) {
        QTimer::singleShot(0, this, [this] {
            if (isMinimized()) {
                Tray->show();
                hide();
            }
        });
    }
}

void TMainForm::TrayClick() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
    Tray->hide();
}

void TMainForm::Open1Click() {
    TrayClick();
}

void TMainForm::Exit1Click() {
    if (close()) {
        QCoreApplication::quit();
    }
}

// Keeps the columns filling the grid: the spare width goes half to Project
// and half to Path.
void TMainForm::SgTimerTimer() {
    int used = 0;
    for (int column = 0; column < rules_.columnCount(); ++column) {
        used += rules_.columnWidth(column);
    }
    // The odd pixel goes to Path: a spare of -1 halved to 0 would leave the
    // grid a pixel too wide, and scrolling, for good.
    const int spare = RulesSg->viewport()->width() - used;
    if (spare != 0) {
        const int toProject = spare / 2;
        for (const auto& [column, share] :
             {std::pair{col::kProject, toProject}, std::pair{col::kPath, spare - toProject}}) {
            rules_.setColumnWidth(
                column, std::max(ColumnNeed(*RulesSg, column), rules_.columnWidth(column) + share));
        }
        applyColumnWidths();
    }
    int serverUsed = 0;
    for (int column = 0; column < ServerSg->columnCount(); ++column) {
        serverUsed += ServerSg->columnWidth(column);
    }
    const int serverSpare = ServerSg->viewport()->width() - serverUsed;
    if (serverSpare != 0) {
        ServerSg->setColumnWidth(
            3, std::max(kMinimumColumnWidth, ServerSg->columnWidth(3) + serverSpare));
    }
}

// --- Helpers ----------------------------------------------------------------

void TMainForm::applyColumnWidths() {
    QHeaderView* header = RulesSg->horizontalHeader();
    for (int column = 0; column < rules_.columnCount(); ++column) {
        const int stored = rules_.columnWidth(column);
        RulesSg->setColumnHidden(column, stored <= 0);
        const int width = stored <= 0 ? stored : std::max(stored, ColumnNeed(*RulesSg, column));
        if (width > 0 && header->sectionSize(column) != width) {
            header->resizeSection(column, width);
        }
    }
}

// The user may edit the log in its box; what the box holds is the log. Only
// an edited box is read back, since the log only grows.
void TMainForm::memoToLog() {
    if (!logEdited_) {
        return;
    }
    log_.setLines(MemoLines(LogMemo->toPlainText()));
    logEdited_ = false;
}

void TMainForm::saveRules() {
    if (keepRulesFiles()) {
        return;
    }
    try {
        SaveRules(rules_, env_.files);
    } catch (const std::exception& error) {
        showError(ErrorText(error));
    }
}

void TMainForm::saveLogAndLastDir() {
    try {
        SaveLogAndLastDir(log_, settings_.lastProjectDir, env_.files);
    } catch (const std::exception& error) {
        showError(ErrorText(error));
    }
}

void TMainForm::syncEmailProjects() {
    try {
        SettingsForm->setProjects(SyncEmailProjects(rules_, env_.files.forSaving().recipients()));
    } catch (const HeldFileError&) {
        // A list that could not be read at start was told then and stays as it is.
    } catch (const std::exception& error) {
        showError(ErrorText(error));
    }
}

void TMainForm::showError(const QString& message) {
    if (startupProblems_ != nullptr) {
        if (!startupProblems_->contains(message)) {
            startupProblems_->push_back(message);
        }
        return;
    }
    env_.dialogs->showError(this, message);
}

QString TMainForm::suiteDir() const {
    return gui::ToQString(SuiteDirOf(env_.programDir));
}

}  // namespace quorvane::timekeep
