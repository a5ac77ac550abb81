/*
 * Builds the main part of the settings dialog and ties its controls to one shared
 * SchedulerSettings object, which an edit changes at once, before OK. A box goes the long way
 * round: the widget tells the settings, and their onBoxClicked callback comes back here to update
 * the widget and whatever depends on it. Showing the dialog loads three files, and OK stores those
 * that could be read. Recipients take a path of their own and are written at every change of the
 * list, so Cancel undoes neither them nor the edited settings. Values put into controls by code go
 * in with signals blocked, so that they do not count as edits.
 */
#include "timekeep/gui/settingsfrm.h"

#include "gui_common/reason_text.h"
#include "gui_common/text.h"
#include "gui_common/window_keys.h"
#include "platform/folders.h"
#include "timekeep/core/recipients.h"
#include "timekeep/core/run_options.h"
#include "timekeep/gui/memo_lines.h"
#include "timekeep/gui/startup_registration.h"
#include "timekeep/gui/up_down.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <exception>

namespace quorvane::timekeep {

using Box = SchedulerSettings::Box;

// Both settings and env are kept by reference and must outlive the dialog. The order counts:
// controls are built before they are connected, and the click handlers come after the sync
// methods, because they set which fields are enabled from the settings.
TSettingsForm::TSettingsForm(SchedulerSettings& settings, const TimekeepEnvironment& env,
                             QWidget* parent)
    : QDialog(parent), settings_(settings), env_(env) {
    setWindowTitle(tr("Settings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::ApplicationModal);
    buildControls();
    connectControls();
    connectSecureControls();
    connectRunOptionControls();
    // The callback captures this dialog and touches its widgets, so it is set after buildControls
    // and must not be called once the dialog is gone.
    settings_.onBoxClicked = [this](Box box, bool checked) { boxClicked(box, checked); };
    syncControls();
    syncSecureControls();
    syncRunOptionControls();
    EmailChkClick();
    PauseChkClick();
    DirectoryChkClick();
    nameFields();
}

void TSettingsForm::buildControls() {
    EmailChk = new QCheckBox(tr("Send reports via &email"), this);
    MailGr = new QGroupBox(this);
    UserEdt = new QLineEdit(MailGr);
    SmtpEdt = new QLineEdit(MailGr);
    EmailEdt = new QLineEdit(MailGr);
    ProjectCb = new QComboBox(MailGr);
    LoginChk = new QCheckBox(tr("&Log in first"), MailGr);
    EmailsMemo = new QPlainTextEdit(MailGr);
    EmailsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    EmailsMemo->setTabChangesFocus(true);
    PopEdt = new QLineEdit(MailGr);
    PasswordEdt = new QLineEdit(MailGr);
    PasswordEdt->setEchoMode(QLineEdit::Password);
    RunStartupChk = new QCheckBox(tr("&Run on startup"), this);
    PauseChk = new QCheckBox(tr("Make &pauses between projects (minutes)"), this);
    PauseEdt = new QLineEdit(this);
    PauseEdt->setMaximumWidth(60);
    PauseUD = new UpDown(this);
    DirectoryChk = new QCheckBox(tr("Save report to the specified &directory:"), this);
    DirEdt = new QLineEdit(this);
    dxButton3 = new QPushButton(tr("&Browse"), this);
    // These two make SecureChk, SecureGr, UnattendedGr and the fields in them, which the layout
    // and the tab order below use, so they have to run first.
    buildSecureControls();
    buildRunOptionControls();

    auto* mail = new QGridLayout(MailGr);
    // Takes two grid rows for a field, the caption above its control. "User name" at row 0 puts
    // UserEdt in row 1, so the next caption goes to row 2; LoginChk has no caption and takes row 6
    // alone.
    auto labelled = [&](const QString& caption, QWidget* control, int row, int column) {
        auto* label = new QLabel(caption, MailGr);
        label->setBuddy(control);
        mail->addWidget(label, row, column);
        mail->addWidget(control, row + 1, column);
    };
    labelled(tr("User name"), UserEdt, 0, 0);
    labelled(tr("SMTP sever"), SmtpEdt, 2, 0);
    labelled(tr("Your e-mail address"), EmailEdt, 4, 0);
    mail->addWidget(LoginChk, 6, 0);
    labelled(tr("POP3 server"), PopEdt, 7, 0);
    labelled(tr("Password"), PasswordEdt, 9, 0);
    labelled(tr("Project"), ProjectCb, 0, 1);
    auto* addressesLabel = new QLabel(tr("Send to e-mail addresses"), MailGr);
    addressesLabel->setBuddy(EmailsMemo);
    mail->addWidget(addressesLabel, 2, 1);
    // Eight rows from row 3 reach row 10, where PasswordEdt sits, so both columns end level.
    mail->addWidget(EmailsMemo, 3, 1, 8, 1);
    mail->setColumnMinimumWidth(0, 200);
    mail->setColumnMinimumWidth(1, 240);

    auto* pause = new QHBoxLayout;
    pause->addWidget(PauseChk);
    pause->addWidget(PauseEdt);
    pause->addWidget(PauseUD);
    pause->addStretch();
    auto* directory = new QHBoxLayout;
    directory->addWidget(DirEdt, 1);
    directory->addWidget(dxButton3);

    // The settings scroll, OK and Cancel stay in reach: at a large scale or
    // font the dialog would be taller than the screen.
    auto* page = new QWidget;
    // Controls made with the dialog as parent become children of page when this layout takes them
    // in, and so they scroll with it. The scroller owns page from setWidget on.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EmailChk);
    layout->addWidget(MailGr);
    layout->addWidget(SecureChk);
    layout->addWidget(SecureGr);
    layout->addWidget(RunStartupChk);
    layout->addLayout(pause);
    layout->addWidget(DirectoryChk);
    layout->addLayout(directory);
    layout->addWidget(UnattendedGr);
    layout->addStretch();
    Scroller = new QScrollArea(this);
    Scroller->setFrameShape(QFrame::NoFrame);
    Scroller->setWidgetResizable(true);
    Scroller->setFocusPolicy(Qt::NoFocus);  // no stop of its own between the fields
    Scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Scroller->setWidget(page);
    // Made after the page moved into the scroller, which puts its fields at
    // the end of the focus chain: the dialog's first Tab stop is its first field.
    OkBtn = new QPushButton(tr("&OK"), this);
    OkBtn->setDefault(true);
    dxButton2 = new QPushButton(tr("&Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(dxButton2);
    // fitToScreen measures the button row as item 1 of this layout and counts one spacing, so the
    // scroller has to stay first, the buttons second, and nothing else may join them without a
    // change there.
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Scroller, 1);
    outer->addLayout(buttons);

    // Top to bottom, and left to right along a line, through the groups too.
    gui::SetTabOrder({EmailChk,      UserEdt,   ProjectCb,       SmtpEdt,       EmailsMemo,
                      EmailEdt,      LoginChk,  PopEdt,          PasswordEdt,   SecureChk,
                      SecurityCb,    PortEdt,   SecureLoginChk,  SecureUserEdt, SecurePasswordEdt,
                      RunStartupChk, PauseChk,  PauseEdt,        PauseUD,       DirectoryChk,
                      DirEdt,        dxButton3, RestartEndedChk, CatchUpChk,    OkBtn,
                      dxButton2});

    // Escape closes the dialog from any control, before the control sees it.
    for (QWidget* child : findChildren<QWidget*>()) {
        // Reaches the controls that exist now, at any depth. One made later needs the filter
        // installed separately, so this loop stays at the end.
        child->installEventFilter(this);
    }
}

// A tick travels from toggled to settings_.setChecked and back through onBoxClicked to boxClicked,
// so the effects of a box belong in its click handler and not in a second connection here. A new
// box also needs its place in syncControls and boxWidget.
void TSettingsForm::connectControls() {
    const std::pair<QCheckBox*, Box> boxes[] = {
        {RunStartupChk, Box::RunStartup}, {EmailChk, Box::Email},         {LoginChk, Box::Login},
        {PauseChk, Box::Pause},           {DirectoryChk, Box::Directory},
    };
    for (const auto& [widget, box] : boxes) {
        // box is copied into the lambda, which lives on after this local table is gone.
        connect(widget, &QCheckBox::toggled, this,
                [this, box = box](bool checked) { settings_.setChecked(box, checked); });
    }
    // value refers to a field of settings_ itself, so the inner lambda stays valid after bindText
    // returns, for as long as the settings live.
    auto bindText = [this](QLineEdit* edit, std::string& value) {
        connect(edit, &QLineEdit::textChanged, this,
                [&value](const QString& text) { value = gui::FromQString(text); });
    };
    bindText(UserEdt, settings_.userName);
    bindText(SmtpEdt, settings_.smtpServer);
    bindText(EmailEdt, settings_.senderAddress);
    bindText(PopEdt, settings_.popServer);
    bindText(PasswordEdt, settings_.password);
    bindText(DirEdt, settings_.reportDir);
    // The pause is not bound to a plain field: the settings take it as text here and as a position
    // in stepPause, so both ways go through their setters.
    connect(PauseEdt, &QLineEdit::textChanged, this,
            [this](const QString& text) { settings_.setPauseText(gui::FromQString(text)); });
    connect(PauseUD, &UpDown::stepped, this, &TSettingsForm::stepPause);
    connect(ProjectCb, &QComboBox::currentIndexChanged, this, &TSettingsForm::ProjectCbChange);
    connect(EmailsMemo, &QPlainTextEdit::textChanged, this, &TSettingsForm::EmailsMemoChange);
    connect(dxButton3, &QPushButton::clicked, this, &TSettingsForm::dxButton3Click);
    connect(OkBtn, &QPushButton::clicked, this, &TSettingsForm::OkBtnClick);
    connect(dxButton2, &QPushButton::clicked, this, &TSettingsForm::dxButton2Click);
}

// Edits left behind by Cancel stay in force until the files are loaded again here, before the
// dialog appears.
void TSettingsForm::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

// Returning true keeps Escape from the control that has the focus. The filter sits on the
// children; when the dialog itself gets the key, QDialog's own handling rejects it.
bool TSettingsForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        FormKeyDown(Qt::Key_Escape);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSettingsForm::FormShow() {
    settingsUnreadable_ = LoadSettings(settings_, env_.files.settings());
    secureMailUnreadable_ = LoadSecureMailSettings(settings_.secureMail, env_.files.secureMail());
    // Needs settings.set loaded first. With "ann" as the mail user and no secure user, the secure
    // user becomes "ann", in memory now and in the secure mail file at the next OK that stores it.
    if (settings_.secureMail.userName.empty()) {
        settings_.secureMail.userName = settings_.userName;
    }
    runOptionsUnreadable_ = LoadRunOptions(settings_.runOptions, env_.files.runOptions());
    // Held for the run, so that no other save (the last project folder
    // written into settings.set at every tick) writes over them either.
    for (const auto& [unreadable, name] :
         {std::pair{&settingsUnreadable_, filename::kSettings},
          std::pair{&secureMailUnreadable_, filename::kSecureMail},
          std::pair{&runOptionsUnreadable_, filename::kRunOptions}}) {
        if (*unreadable) {
            env_.files.hold(name);
        }
    }
    // The sync methods fill the widgets silently, so the click handlers have to follow to bring
    // the enabled states into line with the loaded values.
    syncControls();
    syncSecureControls();
    syncRunOptionControls();
    DirectoryChkClick();
    EmailChkClick();
    LoginChkClick();
    PauseChkClick();
}

// Also called while the dialog is hidden, when the main window closes, which is why some messages
// depend on isVisible. Both refusals come before the first save, so they leave the files
// untouched.
bool TSettingsForm::OkBtnClick() {
    // The character itself is never shown: it is part of a secret.
    if (const std::size_t position = UnstorablePasswordPosition(settings_.password)) {
        env_.dialogs->showError(
            this, tr("The password cannot be stored: its character at position %1 cannot be "
                     "kept in the settings file. Please choose another character there.")
                      .arg(position));
        return false;
    }
    // Told at OK only: closing the program stores the settings as they are,
    // and a delivery with them then says why it failed.
    if (isVisible() && secureLogInWithoutTls()) {
        env_.dialogs->showError(
            this, tr("The server's log-in cannot be used with the connection security \"None\": "
                     "a log-in is only made over TLS. Choose STARTTLS or SSL/TLS, or turn the "
                     "log-in off."));
        return false;
    }
    try {
        // A file that could not be read holds settings that were never
        // loaded: it is not written over.
        const SchedulerFiles saved = env_.files.forSaving();
        // The files are stored one after another: if the second save throws, the first is already
        // on disk. The dialog then stays open, and another OK stores them again.
        if (!settingsUnreadable_) {
            SaveSettings(settings_, saved.settings());
        }
        if (!secureMailUnreadable_) {
            SaveSecureMailSettings(settings_.secureMail, saved.secureMail());
        }
        if (!runOptionsUnreadable_) {
            SaveRunOptions(settings_.runOptions, saved.runOptions());
        }
    } catch (const std::exception& error) {
        env_.dialogs->showError(this, gui::ReasonText(error));
        return false;
    }
    // Closing the main window stores the settings too; the start has told
    // the user then. A user who pressed OK learns why nothing was stored.
    const std::vector<UnreadableFile> unreadable = unreadableFiles();
    // The files that could be read are stored by now; false just keeps the dialog open. Hidden, it
    // skips these messages and reports success.
    if (!unreadable.empty() && isVisible()) {
        for (const UnreadableFile& file : unreadable) {
            env_.dialogs->showError(
                this, tr("%1 could not be read, so the settings are not stored in it: %2")
                          .arg(gui::ToQString(file.name()), gui::ToQString(file.reason)));
        }
        return false;
    }
    accept();
    return true;
}

// Reflects the last FormShow, in the order settings, secure mail, run options. Empty when none of
// the three was found unreadable.
std::vector<UnreadableFile> TSettingsForm::unreadableFiles() const {
    std::vector<UnreadableFile> files;
    for (const auto& file : {settingsUnreadable_, secureMailUnreadable_, runOptionsUnreadable_}) {
        if (file) {
            files.push_back(*file);
        }
    }
    return files;
}

void TSettingsForm::dxButton2Click() {
    reject();
}

void TSettingsForm::FormKeyDown(int key) {
    if (key == Qt::Key_Escape) {
        reject();
    }
}

QCheckBox* TSettingsForm::boxWidget(Box box) const {
    switch (box) {
        case Box::RunStartup:
            return RunStartupChk;
        case Box::Email:
            return EmailChk;
        case Box::Login:
            return LoginChk;
        case Box::Pause:
            return PauseChk;
        case Box::Directory:
            return DirectoryChk;
        // These two boxes have no widget in this dialog, so callers must expect null.
        case Box::Server:
        case Box::Get:
            break;
    }
    return nullptr;
}

// Every change of a box, by the user or by loading settings.set, is a click.
void TSettingsForm::boxClicked(Box box, bool checked) {
    if (QCheckBox* widget = boxWidget(box)) {
        // When the change came from the settings, toggled would otherwise send it straight back to
        // setChecked.
        const QSignalBlocker blocker(widget);
        widget->setChecked(checked);
    }
    switch (box) {
        case Box::RunStartup:
            RunStartupChkClick();
            break;
        case Box::Email:
            EmailChkClick();
            break;
        case Box::Login:
            LoginChkClick();
            break;
        case Box::Pause:
            PauseChkClick();
            break;
        case Box::Directory:
            DirectoryChkClick();
            break;
        case Box::Server:
        case Box::Get:
            // Calling an empty std::function throws, and nothing in this class sets this one.
            if (onMainWindowBox) {
                onMainWindowBox(box, checked);
            }
            break;
    }
}

// The logon entry follows the box at once, not at OK, so Cancel does not take it back. Without a
// registry the box still changes but nothing is registered.
void TSettingsForm::RunStartupChkClick() {
    if (env_.registry == nullptr) {
        return;
    }
    if (settings_.checked(Box::RunStartup)) {
        RegisterAtLogon(*env_.registry, RunAtLogonCommand(env_.programDir, env_.programFileName));
    } else {
        UnregisterAtLogon(*env_.registry);
    }
}

void TSettingsForm::EmailChkClick() {
    const bool on = settings_.checked(Box::Email);
    for (QWidget* control : std::initializer_list<QWidget*>{MailGr, UserEdt, SmtpEdt, EmailEdt,
                                                            EmailsMemo, PopEdt, PasswordEdt}) {
        control->setEnabled(on);
    }
    // Comes after the loop, which has just enabled the POP3 fields along with the rest;
    // LoginChkClick disables them again where they are not needed.
    if (on) {
        LoginChkClick();
    }
    SecureChkClick();
}

// The POP3 fields serve the log-in of the plain way to send: with Login ticked they are enabled
// while secure mail is off and disabled once it is on. While MailGr is disabled, enabling them
// here has no visible effect, as Qt keeps the children of a disabled widget disabled.
void TSettingsForm::LoginChkClick() {
    const bool on = settings_.checked(Box::Login) && !settings_.secureMail.enabled;
    PopEdt->setEnabled(on);
    PasswordEdt->setEnabled(on);
}

void TSettingsForm::PauseChkClick() {
    const bool on = settings_.checked(Box::Pause);
    PauseEdt->setEnabled(on);
    PauseUD->setEnabled(on);
}

void TSettingsForm::DirectoryChkClick() {
    DirEdt->setEnabled(settings_.checked(Box::Directory));
}

// From position 5 a step of 1 asks for 6. The field then shows the settings' own text, whatever
// position they accepted, and the blocker keeps that text from going back through setPauseText.
void TSettingsForm::stepPause(int delta) {
    settings_.setPausePosition(settings_.pausePosition() + delta);
    const QSignalBlocker blocker(PauseEdt);
    PauseEdt->setText(gui::ToQString(settings_.pauseText()));
}

void TSettingsForm::setProjects(const std::vector<std::string>& names) {
    {
        // Clearing the box and adding the first item both change the current index, and each
        // change would load recipients for a list still being filled. The one call below does it
        // when the list is complete, even if the index ends up where it was.
        const QSignalBlocker blocker(ProjectCb);
        ProjectCb->clear();
        for (const std::string& name : names) {
            ProjectCb->addItem(gui::ToQString(name));
        }
        ProjectCb->setCurrentIndex(ProjectCb->count() > 0 ? 0 : -1);
    }
    ProjectCbChange();
}

void TSettingsForm::ProjectCbChange() {
    {
        // Clearing and filling the box is not typing: the record is written
        // once below, from what the box then shows.
        const QSignalBlocker blocker(EmailsMemo);
        // Unblocked, this could run EmailsMemoChange with the new project already current and hand
        // WriteRecipients an empty list before the project's addresses are read.
        EmailsMemo->clear();
        if (ProjectCb->currentIndex() < 0) {
            return;
        }
        const auto addresses =
            ReadRecipients(env_.files.recipients(), gui::FromQString(ProjectCb->currentText()));
        // Leaves the whole method, so merely choosing a project without addresses writes nothing.
        if (addresses.empty()) {
            return;
        }
        EmailsMemo->setPlainText(MemoText(addresses));
    }
    // The record now holds exactly the addresses shown.
    EmailsMemoChange();
}

// Runs at every change of the text and does not wait for OK. The record is found by the project's
// name, so with no project chosen there is nowhere to write.
void TSettingsForm::EmailsMemoChange() {
    if (ProjectCb->currentIndex() < 0) {
        return;
    }
    try {
        WriteRecipients(env_.files.forSaving().recipients(),
                        gui::FromQString(ProjectCb->currentText()),
                        MemoLines(EmailsMemo->toPlainText()));
        recipientsWriteFailed_ = false;
    } catch (const FileError& error) {
        // Ten keystrokes on a failing disk give one message, not ten. The flag is set before the
        // box opens, so a change that arrives meanwhile does not open another.
        if (!recipientsWriteFailed_) {
            recipientsWriteFailed_ = true;
            env_.dialogs->showError(this, gui::ReasonText(error));
        }
    }
}

void TSettingsForm::dxButton3Click() {
    // A folder box can change the process's current directory, which the program sets to its own
    // folder at start, so it is noted here and put back whether or not a folder was chosen.
    const std::string noted = platform::CurrentDir();
    const QString folder = env_.dialogs->chooseFolder(
        this, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    if (!folder.isEmpty()) {
        // Setting the text is enough to store it: textChanged carries it into reportDir. On
        // Windows "C:/Reports" becomes "C:\Reports".
        DirEdt->setText(QDir::toNativeSeparators(folder));
    }
    try {
        platform::SetCurrentDir(noted);
    } catch (const std::exception&) {
    }
}

// Copies settings to widgets and nothing more: no click handler runs, so callers set the enabled
// states themselves. The tables must match those in connectControls, or a control would keep
// showing an old value after a load.
void TSettingsForm::syncControls() {
    const std::pair<QCheckBox*, Box> boxes[] = {
        {RunStartupChk, Box::RunStartup}, {EmailChk, Box::Email},         {LoginChk, Box::Login},
        {PauseChk, Box::Pause},           {DirectoryChk, Box::Directory},
    };
    for (const auto& [widget, box] : boxes) {
        const QSignalBlocker blocker(widget);
        widget->setChecked(settings_.checked(box));
    }
    // The table holds addresses, so pauseText() has to return a reference to text that lasts
    // through the loop.
    const std::pair<QLineEdit*, const std::string*> texts[] = {
        {UserEdt, &settings_.userName},       {SmtpEdt, &settings_.smtpServer},
        {EmailEdt, &settings_.senderAddress}, {PopEdt, &settings_.popServer},
        {PasswordEdt, &settings_.password},   {DirEdt, &settings_.reportDir},
        {PauseEdt, &settings_.pauseText()},
    };
    for (const auto& [edit, value] : texts) {
        const QSignalBlocker blocker(edit);
        edit->setText(gui::ToQString(*value));
    }
}

}  // namespace quorvane::timekeep
