#include "timekeep/gui/mainfrm.h"

#include "gui_common/html_cell_delegate.h"
#include "gui_common/text.h"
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
#include "timekeep/gui/memo_lines.h"
#include "timekeep/gui/next_run_text.h"
#include "timekeep/gui/rules_grid_model.h"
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <filesystem>

namespace quorvane::timekeep {
namespace {

constexpr int kMinuteTickMs = 60000;
constexpr int kStatusMs = 1000;
constexpr int kColumnFitMs = 100;
constexpr int kMinimiseCheckMs = 10;
constexpr int kServerGridRows = 50;  // the header row included
constexpr int kFirstPollMs = 1000;
constexpr int kPollMs = 30000;
constexpr int kMinimumColumnWidth = 10;
const char* const kRussianAdd = "Добавить";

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

QStringList NumberItems(int first, int last) {
    QStringList items;
    for (int number = first; number <= last; ++number) {
        items.push_back(QString::number(number));
    }
    return items;
}

QStringList FileItems(const std::filesystem::path& path) {
    QStringList items;
    for (const std::string& line : LoadLines(path)) {
        items.push_back(gui::ToQString(line));
    }
    return items;
}

QString ErrorText(const std::exception& error) {
    return gui::ToQString(error.what());
}

}  // namespace

TMainForm::TMainForm(const TimekeepEnvironment& env, QWidget* parent)
    : QMainWindow(parent), env_(env), log_(LocaleTimeStamp), serverTasks_(MakeServerTaskGrid()) {
    // Each window is one run of the program: what an earlier one held is not held here.
    env_.files = env.files.newRun();
    setWindowTitle(tr("Time scheduler"));
    setWindowIcon(SchedulerIcon());
    setMinimumSize(790, 566);
    buildControls();
    FormCreate();
    SettingsForm = new TSettingsForm(settings_, env_, this);
    SettingsForm->onMainWindowBox = [this](SchedulerSettings::Box box, bool checked) {
        QCheckBox* widget = box == SchedulerSettings::Box::Server ? ServerChk : GetChk;
        const QSignalBlocker blocker(widget);
        widget->setChecked(checked);
    };
    buildTray();
    buildTimers();
}

// The widgets outlive the members they show, so they are parted from them
// before the members go.
TMainForm::~TMainForm() {
    for (QTimer* timer : {Timer1, Timer2, StatusTimer, ServerTimer, SgTimer}) {
        timer->stop();
    }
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

    AddBtn = new QPushButton(tr("     Add        "), central);
    DeleteBtn = new QPushButton(tr("   Delete      "), central);
    MoveUpBtn = new QPushButton(tr("  Move up   "), central);
    MoveDownBtn = new QPushButton(tr("Move down"), central);
    RunNowBtn = new QPushButton(tr("Run now"), central);
    setRuleButtons(false);

    RulesSg = new QTableView(central);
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
    RulesSg->setModel(model_);
    RulesSg->setItemDelegate(delegate_);
    RulesSg->verticalHeader()->hide();
    RulesSg->verticalHeader()->setDefaultSectionSize(RulesSg->fontMetrics().height() + 8);
    RulesSg->setWordWrap(false);
    RulesSg->setSelectionMode(QAbstractItemView::SingleSelection);
    RulesSg->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Editing starts, and a list drops down, on the first click.
    RulesSg->setEditTriggers(QAbstractItemView::CurrentChanged |
                             QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::AnyKeyPressed);
    RulesSg->horizontalHeader()->setHighlightSections(false);
    RulesSg->horizontalHeader()->setMinimumSectionSize(kMinimumColumnWidth);
    RulesSg->horizontalHeader()->setSectionsClickable(false);
    connect(RulesSg, &QTableView::pressed, this, [this](const QModelIndex& index) {
        RulesSgClickCell(RulesGridModel::tableRow(index), index.column());
    });
    connect(RulesSg->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                if (width > 0 && rules_.columnWidth(column) != width) {
                    rules_.setColumnWidth(column, width);
                }
            });
    connect(model_, &QAbstractItemModel::modelReset, this, &TMainForm::applyColumnWidths);
    RulesPopup = new QMenu(RulesSg);
    RunNow1 = RulesPopup->addAction(tr("Run now"));
    connect(RunNow1, &QAction::triggered, this, &TMainForm::RunNowBtnClick);
    RulesSg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RulesSg, &QWidget::customContextMenuRequested, this, &TMainForm::RulesSgContextPopup);
    NextRunLbl = new QLabel(this);
    statusBar()->addWidget(NextRunLbl, 1);

    ServerChk = new QCheckBox(QStringLiteral("Использовать серверную проверку"), central);
    GetChk = new QCheckBox(QStringLiteral("Получать данные для завершенных проектов"), central);
    connect(ServerChk, &QCheckBox::toggled, this, [this](bool checked) {
        settings_.setChecked(SchedulerSettings::Box::Server, checked);
    });
    connect(GetChk, &QCheckBox::toggled, this,
            [this](bool checked) { settings_.setChecked(SchedulerSettings::Box::Get, checked); });
    buildServerGrid();

    LogMemo = new QPlainTextEdit(central);
    LogMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    LogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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

    dxButton2 = new QPushButton(tr("Run On Demand projects"), central);
    dxButton1 = new QPushButton(tr("OK"), central);
    PhraseLabel =
        new QLabel(tr("Your on-demand projects will be run within the current queue"), central);
    PhraseLabel->setVisible(false);
    ElevationLabel = new QLabel(this);
    ElevationLabel->setWordWrap(true);
    ElevationLabel->setVisible(false);  // only a scheduler run as administrator says it
    statusBar()->addWidget(ElevationLabel, 1);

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
    auto* serverBoxes = new QHBoxLayout;
    serverBoxes->addWidget(ServerChk);
    serverBoxes->addWidget(GetChk);
    serverBoxes->addStretch();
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

    QMenu* settingsMenu = menuBar()->addMenu(tr("Settings"));
    Timeschedulersettings1 = settingsMenu->addAction(tr("Time scheduler settings"));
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
    Open1 = PopupMenu1->addAction(tr("Open"));
    Exit1 = PopupMenu1->addAction(tr("Exit"));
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
    return AddBtn->text() == QString::fromUtf8(kRussianAdd);
}

void TMainForm::FormShow() {
    if (shownOnce_) {
        return;
    }
    if (!isRussianInterface()) {
        ServerChk->hide();
        GetChk->hide();
        ServerSg->hide();
        RulesSg->setMinimumHeight(365);
    }
    shownOnce_ = true;
    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }

    // The boxes below may stay open for minutes while timers run, and a tick
    // saves the log, settings.set and the rules: so the tick waits, and the
    // boxes come only once everything is loaded.
    Timer1->stop();
    QStringList problems;
    startupProblems_ = &problems;
    loadRulesAtStart();
    // Each failing step is reported and the start-up goes on, so that the
    // last-start column is hidden and "-min" is honoured whatever happened.
    try {
        ResetOnDemandRules(rules_, KindNames::Load(env_.files.types()));
    } catch (const std::exception& error) {
        showError(loadFailureText(error));
    }
    SettingsForm->FormShow();
    for (const UnreadableFile& file : SettingsForm->unreadableFiles()) {
        showUnreadable(file);
    }
    if (const auto unreadable = log_.load(env_.files)) {
        showUnreadable(*unreadable);
    }
    if (recipientsUnreadable_) {
        showUnreadable(*recipientsUnreadable_);
    }
    // A module left busy by a crash or a restart of the computer is told now
    // rather than found out by rules that never start.
    try {
        moduleWatch_.checkLeftBusy(*env_.registry, log_, env_.clock->now(), rules_,
                                   SuiteDirOf(env_.programDir));
    } catch (const std::exception& error) {
        problems.push_back(ErrorText(error));
    }
    LogMemo->setPlainText(MemoText(log_.lines()));
    logEdited_ = false;
    tellElevation();
    openDialogDir_ = suiteDir();
    updateRuleStatus();
    syncEmailProjects();
    rules_.setColumnWidth(col::kLastStart, 0);
    applyColumnWidths();
    Timer2->start(kMinimiseCheckMs);
    if (env_.connectOrderService) {
        ServerTimer->start(kFirstPollMs);
    }
    Timer1->start(kMinuteTickMs);
    startupProblems_ = nullptr;
    if (!problems.isEmpty()) {
        showError(problems.join(QLatin1Char('\n')));
    }
}

// Windows does not virtualize an elevated program: modules it starts
// elevated would write their reports into the real program folders, where
// the user's later, unelevated runs can neither find nor remove them.
void TMainForm::tellElevation() {
    if (!env_.runsElevated) {
        return;
    }
    const QString text =
        env_.modulesUnelevated
            ? tr("The scheduler runs as administrator; it starts the modules with your own "
                 "rights, so their reports go where your other runs find them.")
            : tr("The scheduler runs as administrator, and so do the modules it starts: their "
                 "reports go to the program folders themselves, where runs without "
                 "administrator rights cannot remove them. Start the scheduler without "
                 "\"Run as administrator\".");
    log_.add(env_.clock->now(), "Scheduler", ": " + gui::FromQString(text));
    ElevationLabel->setText(text);
    ElevationLabel->setVisible(true);
}

void TMainForm::loadRulesAtStart() {
    try {
        LoadRulesReport report = LoadRules(rules_, env_.files);
        const std::pair<int, int> widths[] = {{1, 147}, {3, 55}, {5, 55},
                                              {7, 55},  {8, 55}, {9, 140}};
        for (const auto& [column, width] : widths) {
            rules_.setColumnWidth(column, width);
        }
        for (const UnreadableFile& file : report.unreadable) {
            showUnreadable(file);
        }
        const int switchedOff = report.rulesWithoutCheckLine + report.rulesOutOfStep;
        if (switchedOff > 0) {
            showError(tr("%n rule(s) had no line in check.txt, or one out of step with the rules, "
                         "and were loaded switched off.",
                         nullptr, switchedOff) +
                      switchedOffText(report.switchedOff));
        }
    } catch (const FileError& error) {
        if (error.path() == env_.files.types()) {
            // The rules themselves are in the table; only their kinds are unknown.
            showError(loadFailureText(error));
        } else {
            rulesNotLoaded(error);
        }
    } catch (const std::exception& error) {
        rulesNotLoaded(error);
    }
}

// One line per rule, so the user knows which switches to look at; a long
// list ends with how many more there are.
QString TMainForm::switchedOffText(const std::vector<SwitchedOffRule>& rules) const {
    constexpr std::size_t kShown = 20;
    QString text;
    for (std::size_t index = 0; index < rules.size() && index < kShown; ++index) {
        text +=
            QLatin1Char('\n') +
            tr("%1 (row %2)").arg(gui::ToShownQString(rules[index].project)).arg(rules[index].row);
    }
    if (rules.size() > kShown) {
        text +=
            QLatin1Char('\n') + tr("and %n more", nullptr, static_cast<int>(rules.size() - kShown));
    }
    return text;
}

// No rules yet is the normal first start. A file that is there but could
// not be read is kept as it is, so that neither a tick nor closing replaces
// it with an empty table.
void TMainForm::rulesNotLoaded(const std::exception& error) {
    std::error_code unknown;
    if (std::filesystem::status(env_.files.rules(), unknown).type() !=
        std::filesystem::file_type::not_found) {
        rulesFilesHeld_ = true;
        rulesCopyKept_ = dynamic_cast<const RulesKeptAsideError*>(&error) != nullptr;
        showError(tr("The rules could not be loaded and their files are left as they are: %1")
                      .arg(ErrorText(error)));
    }
}

// Once the user adds a rule, the table is theirs and is saved, provided a
// copy of the file that could not be used is kept; without one, nothing is
// saved over it in this run.
bool TMainForm::keepRulesFiles() {
    if (rulesFilesHeld_ && rulesCopyKept_ && rules_.ruleCount() > 0) {
        rulesFilesHeld_ = false;
    }
    return rulesFilesHeld_;
}

// Told once, at start: the file stays as it is until a later start can read it.
void TMainForm::showUnreadable(const UnreadableFile& file) {
    QString text = tr("%1 could not be read and is left as it is: nothing is saved over it "
                      "while the program runs. %2")
                       .arg(gui::ToQString(file.name()), gui::ToQString(file.reason));
    if (file.copyKept) {
        text += QLatin1Char(' ') + tr("A copy is kept as %1.bad.").arg(gui::ToQString(file.name()));
    }
    showError(text);
}

QString TMainForm::loadFailureText(const std::exception& error) const {
    const auto* fileError = dynamic_cast<const FileError*>(&error);
    if (fileError != nullptr && fileError->path() == env_.files.types()) {
        return tr("The list of rule types could not be read: %1").arg(ErrorText(error));
    }
    return ErrorText(error);
}

void TMainForm::Timer2Timer() {
    Timer2->stop();
    if (!env_.arguments.isEmpty() && env_.arguments.front() == QLatin1String("-min")) {
        minimiseApplication();
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TMainForm::FormClose() {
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
    QStringList failures;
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
        for (const std::string& error : result.errors) {
            failures.push_back(gui::ToQString(error));
        }
    } catch (const std::exception& error) {
        failures.push_back(ErrorText(error));
    }
    tickRunning_ = false;
    // The next tick comes a minute on, whatever the user does with the box.
    Timer1->start(kMinuteTickMs);
    reportTickFailures(failures, moment);
}

// A failure that repeats every minute gets one box until the user closes it;
// the log keeps the ones that came meanwhile.
void TMainForm::reportTickFailures(const QStringList& failures, const LocalDateTime& moment) {
    if (failures.isEmpty()) {
        return;
    }
    if (tickBoxOpen_) {
        for (const QString& failure : failures) {
            log_.add(moment, "Minute tick", ": unsuccessful :: " + gui::FromQString(failure));
        }
        return;
    }
    tickBoxOpen_ = true;
    showError(failures.join(QLatin1Char('\n')));
    tickBoxOpen_ = false;
}

void TMainForm::DeliverReports(const LocalDateTime& moment) {
    if (deliverReports_) {
        deliverReports_(moment);
        return;
    }
    // Without a transport of its own the mail goes from this thread.
    DirectMailTransport direct;
    DeliveryEnvironment delivery{env_.files,     settings_,
                                 log_,           env_.mail != nullptr ? *env_.mail : direct,
                                 env_.mailPorts, LocaleShortDate};
    DeliverOneReport(delivery, moment);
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
            item->setData(gui::kCellMarkupRole,
                          column == taskcol::kState || column == taskcol::kStatus);
            if (const auto colour = serverTasks_.colour(column, row)) {
                item->setBackground(QColor(colour->red, colour->green, colour->blue));
            }
            ServerSg->setItem(row - 1, column, item);
        }
    }
}

void TMainForm::StatusTimerTimer() {
    QString next;
    try {
        const KindNames kinds = KindNames::Load(env_.files.types());
        const LocalDateTime now = env_.clock->now();
        UpdateRuleStatus(rules_, kinds, now, onDemandRequested_, statusExtras());
        next = trayNextLine(kinds, now);
    } catch (const std::exception&) {
        // The next second tries again.
    }
    // The headings are the hint's fixed text, in every interface language;
    // the soonest run comes first, where a short notification area keeps it.
    const QString hint = gui::ToQString(TrayHint(rules_));
    Tray->setToolTip(next.isEmpty() ? hint : next + QStringLiteral("\n\n") + hint);
    showNextRun();
}

NextRun TMainForm::nextRunOf(int row, const KindNames& kinds, const LocalDateTime& now) const {
    NextRunSettings settings;
    settings.onDemandRequested = onDemandRequested_;
    settings.catchUpMissedRuns = settings_.runOptions.catchUpMissedRuns;
    return NextRunOf(LoadRuleRow(rules_, row, kinds), rules_.ruleEnabled(row),
                     rules_.runRequested(row), now, settings);
}

// A rule due now may still wait for its module or the pause: the tick's own
// tests say which, read as the tick will read them.
QString TMainForm::nextRunText(int row, const KindNames& kinds, const LocalDateTime& now) const {
    const NextRun next = nextRunOf(row, kinds, now);
    NextRunHolds holds;
    if (next.dueNow) {
        try {
            const TickSettings tick = settings_.tickSettings(onDemandRequested_);
            if (const ModuleEntry* module = ModuleForProject(rules_.text(col::kProject, row))) {
                holds.moduleBusy = !ModuleFree(*env_.registry, *module,
                                               tick.restartEndedModules ? &moduleWatch_ : nullptr,
                                               rules_.text(col::kPath, row));
            }
            holds.paused = PauseHolds(*env_.registry, tick, now);
        } catch (const std::exception&) {
            // Without the registry the time alone is told.
        }
    }
    return NextRunText(next, holds);
}

void TMainForm::showNextRun() {
    QString text;
    if (isRuleRow(selectedRuleRow_)) {
        try {
            text = nextRunText(selectedRuleRow_, KindNames::Load(env_.files.types()),
                               env_.clock->now());
        } catch (const std::exception&) {
            // No kinds, no next run: the line stays empty until they load.
        }
    }
    if (NextRunLbl->text() != text) {
        NextRunLbl->setText(text);
    }
}

// The first of the soonest runs in row order, as the tick would choose.
QString TMainForm::trayNextLine(const KindNames& kinds, const LocalDateTime& now) {
    const int end = rules_.firstEmptyProjectRow();
    TrayNextKey key{rules_.revision(),
                    now.date,
                    now.minuteOfDay(),
                    onDemandRequested_,
                    settings_.runOptions.catchUpMissedRuns,
                    0};
    for (int row = 1; row < end; ++row) {
        key.runRequests += rules_.runRequested(row) ? 1 : 0;
    }
    if (trayNextKey_ == key) {
        return trayNext_;
    }
    const auto order = [](const NextRun& run) {
        return std::pair(run.at.date, run.at.minuteOfDay());
    };
    int soonestRow = -1;
    NextRun soonest;
    for (int row = 1; row < end; ++row) {
        const NextRun next = nextRunOf(row, kinds, now);
        if (next.when == NextRun::When::At && (soonestRow < 0 || order(next) < order(soonest))) {
            soonestRow = row;
            soonest = next;
        }
    }
    trayNext_ = soonestRow < 0
                    ? QString()
                    : TrayNextText(rules_.text(col::kProject, soonestRow), soonest, now.date);
    trayNextKey_ = key;
    return trayNext_;
}

StatusExtras TMainForm::statusExtras() const {
    return {settings_.runOptions.catchUpMissedRuns, moduleWatch_.endedProjects()};
}

void TMainForm::updateRuleStatus() {
    try {
        UpdateRuleStatus(rules_, KindNames::Load(env_.files.types()), env_.clock->now(),
                         onDemandRequested_, statusExtras());
    } catch (const std::exception& error) {
        showError(ErrorText(error));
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

// --- Rules editing ----------------------------------------------------------

void TMainForm::AddBtnClick() {
    Timer1->stop();
    try {
        const QStringList filters{tr("Vostrel files (*.vsq)"), tr("Pandrik files (*.pdq)"),
                                  tr("Hollumbe files (*.hbq)"), tr("Ziffrane files (*.zfq)")};
        const QString startDir = settings_.lastProjectDir.empty()
                                     ? openDialogDir_
                                     : gui::ToQString(settings_.lastProjectDir);
        const std::string noted = platform::CurrentDir();
        const QString chosen = env_.dialogs->openFile(this, startDir, filters);
        // The scheduler's files are named relative to its folder, whatever
        // the dialog did to the working directory.
        platform::SetCurrentDir(noted);
        if (!chosen.isEmpty() && !gui::FitsCp1251(chosen)) {
            // The rules file keeps code page 1251 text: such a path would be
            // stored with "?" and lead nowhere.
            showError(tr("The project file cannot be added: its path holds characters that the "
                         "rules file cannot keep. Move or rename it: %1")
                          .arg(QDir::toNativeSeparators(chosen)));
        } else if (!chosen.isEmpty()) {
            const std::string path = gui::FromQString(QDir::toNativeSeparators(chosen));
            const std::size_t split = path.find_last_of(platform::kPathSeparator);
            const std::string name = split == std::string::npos ? path : path.substr(split + 1);
            settings_.lastProjectDir = split == std::string::npos ? "" : path.substr(0, split);
            openDialogDir_ = gui::ToQString(settings_.lastProjectDir);
            // An unreadable list ends the filling here: nothing is saved and
            // the error is shown below.
            InsertNewRule(rules_, name, path, env_.files);
        }
        if (!keepRulesFiles()) {
            SaveRules(rules_, env_.files);
        }
        UpdateRuleStatus(rules_, KindNames::Load(env_.files.types()), env_.clock->now(),
                         onDemandRequested_, statusExtras());
        syncEmailProjects();
    } catch (const std::exception& error) {
        showError(ErrorText(error));
    }
    Timer1->start(kMinuteTickMs);
}

bool TMainForm::isRuleRow(int row) const {
    return row >= 1 && row < rules_.firstEmptyProjectRow();
}

void TMainForm::DeleteBtnClick() {
    // The header row and the empty rows are never deleted.
    if (!isRuleRow(selectedRuleRow_)) {
        setRuleButtons(false);
        return;
    }
    rules_.removeRow(selectedRuleRow_);
    setRuleButtons(false);
    saveRules();
    memoToLog();
    saveLogAndLastDir();
    syncEmailProjects();
}

void TMainForm::MoveUpBtnClick() {
    const int row = selectedRuleRow_;
    if (!isRuleRow(row) || !isRuleRow(row - 1)) {
        return;
    }
    rules_.moveRow(row, row - 1);
    RulesSgClickCell(row - 1, col::kProject);
    selectProjectCell(row - 1);
    saveRules();
    memoToLog();
    saveLogAndLastDir();
}

void TMainForm::MoveDownBtnClick() {
    const int row = selectedRuleRow_;
    if (!isRuleRow(row) || !isRuleRow(row + 1)) {
        return;
    }
    rules_.moveRow(row, row + 1);
    RulesSgClickCell(row + 1, col::kProject);
    selectProjectCell(row + 1);
    saveRules();
    memoToLog();
    saveLogAndLastDir();
}

void TMainForm::RulesSgClickCell(int row, int column) {
    selectedRuleRow_ = row;
    if (row < 1 || rules_.text(column, row).empty()) {
        setRuleButtons(false);
        showNextRun();
        return;
    }
    DeleteBtn->setEnabled(true);
    RunNowBtn->setEnabled(isRuleRow(row));
    MoveDownBtn->setEnabled(!rules_.text(column, row + 1).empty());
    MoveUpBtn->setEnabled(row != 1);
    showNextRun();
}

// The rule runs at the next tick through the same start as a due one; the
// request lives only until then, or until the program ends.
void TMainForm::RunNowBtnClick() {
    const int row = selectedRuleRow_;
    if (!isRuleRow(row)) {
        return;
    }
    if (ModuleForProject(rules_.text(col::kProject, row)) == nullptr) {
        showError(tr("%1 cannot be run: no module of the suite opens this project.")
                      .arg(gui::ToQString(rules_.text(col::kProject, row))));
        return;
    }
    rules_.setRunRequested(row, true);
    updateRuleStatus();
    showNextRun();
}

void TMainForm::RulesSgContextPopup(const QPoint& position) {
    const QModelIndex index = RulesSg->indexAt(position);
    const int row = RulesGridModel::tableRow(index);
    if (!index.isValid() || !isRuleRow(row)) {
        return;
    }
    RulesSgClickCell(row, index.column());
    RulesSg->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    RulesPopup->popup(RulesSg->viewport()->mapToGlobal(position));
}

// The new state reaches check.txt with the next save; the colour follows at
// the next status refresh.
void TMainForm::RulesSgCheckBoxClick(int column, int row, bool) {
    RulesSgClickCell(row, column);
}

CellEditor TMainForm::RulesSgGetEditorType(int column, int row) const {
    CellEditor wanted;
    if (rules_.text(col::kProject, row).empty()) {
        return wanted;
    }
    switch (column) {
        case col::kType:
            wanted.items = FileItems(env_.files.types());
            break;
        case col::kDay:
            wanted.items = NumberItems(1, 31);
            break;
        case col::kDayOfWeek:
            wanted.items = FileItems(env_.files.weekdays());
            break;
        case col::kDays:
            wanted.items = NumberItems(1, 15);
            break;
        case col::kMonth:
            wanted.items = FileItems(env_.files.months());
            break;
        case col::kHour:
            wanted.items = NumberItems(0, 23);
            break;
        case col::kMinute:
            wanted.items = NumberItems(1, 59);
            break;
        default:
            return wanted;
    }
    wanted.list = true;
    return wanted;
}

bool TMainForm::RulesSgCanEditCell(int row, int column) const {
    if (column == col::kStatus || column == col::kPath) {
        return false;
    }
    if (rules_.text(col::kProject, row).empty()) {
        return false;
    }
    if (column < col::kDay || column > col::kMinute) {
        return true;
    }
    try {
        const RuleKind kind =
            KindNames::Load(env_.files.types()).kindOf(rules_.text(col::kType, row));
        // A row of no kind is left to the grid, which allows editing.
        return kind == RuleKind::None || KindUsesColumn(kind, column);
    } catch (const std::exception&) {
        return true;
    }
}

void TMainForm::RulesSgComboChange(int column, int row, int item, const QString& text) {
    rules_.setText(column, row, gui::FromQString(text));
    if (column == col::kType) {
        // The values of the cells the new kind does not use stay as they are.
        ColourKindCells(rules_, row, static_cast<RuleKind>(item));
    }
    saveRules();
}

// Every cell of a rule tells its next run; the path's cell also the path.
QString TMainForm::RulesSgGridHint(int row, int column) const {
    QString next;
    if (isRuleRow(row)) {
        try {
            next = nextRunText(row, KindNames::Load(env_.files.types()), env_.clock->now());
        } catch (const std::exception&) {
            // The kinds could not be read: no next run to tell.
        }
    }
    if (column != col::kPath) {
        return next;
    }
    const QString path = gui::ToShownQString(rules_.text(column, row));
    return next.isEmpty() ? path : path + QLatin1Char('\n') + next;
}

// Keeps the columns filling the grid: the spare width goes half to Project
// and half to Path.
void TMainForm::SgTimerTimer() {
    int used = 0;
    for (int column = 0; column < rules_.columnCount(); ++column) {
        used += rules_.columnWidth(column);
    }
    const int half = (RulesSg->viewport()->width() - used) / 2;
    if (half != 0) {
        for (int column : {col::kProject, col::kPath}) {
            rules_.setColumnWidth(column,
                                  std::max(kMinimumColumnWidth, rules_.columnWidth(column) + half));
        }
        applyColumnWidths();
    }
    int serverUsed = 0;
    for (int column = 0; column < ServerSg->columnCount(); ++column) {
        serverUsed += ServerSg->columnWidth(column);
    }
    const int spare = ServerSg->viewport()->width() - serverUsed;
    if (spare != 0) {
        ServerSg->setColumnWidth(3,
                                 std::max(kMinimumColumnWidth, ServerSg->columnWidth(3) + spare));
    }
}

// --- Helpers ----------------------------------------------------------------

void TMainForm::applyColumnWidths() {
    QHeaderView* header = RulesSg->horizontalHeader();
    for (int column = 0; column < rules_.columnCount(); ++column) {
        const int width = rules_.columnWidth(column);
        RulesSg->setColumnHidden(column, width <= 0);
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
    // A list that could not be read at start was told then and stays as it is.
    if (env_.files.isHeld(filename::kRecipients)) {
        return;
    }
    try {
        SettingsForm->setProjects(SyncEmailProjects(rules_, env_.files.forSaving().recipients()));
    } catch (const std::exception& error) {
        showError(ErrorText(error));
    }
}

// Shows the moved rule as selected without opening its Project cell for
// editing, which making it the current cell would do.
void TMainForm::selectProjectCell(int row) {
    RulesSg->selectionModel()->select(model_->indexOf(col::kProject, row),
                                      QItemSelectionModel::ClearAndSelect);
}

void TMainForm::setRuleButtons(bool enabled) {
    DeleteBtn->setEnabled(enabled);
    RunNowBtn->setEnabled(enabled);
    MoveUpBtn->setEnabled(enabled);
    MoveDownBtn->setEnabled(enabled);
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
