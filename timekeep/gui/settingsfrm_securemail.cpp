// The settings dialog's group for the secure way to send: connection
// security, port, and the SMTP log-in. Off, reports go the classic way.
#include "gui_common/text.h"
#include "timekeep/gui/settingsfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace quorvane::timekeep {

using platform::MailSecurity;

void TSettingsForm::buildSecureControls() {
    SecureChk = new QCheckBox(tr("Send &securely (for today's mail servers)"), this);
    SecureGr = new QGroupBox(this);
    SecurityCb = new QComboBox(SecureGr);
    // In the order of MailSecurity.
    SecurityCb->addItems({tr("None"), tr("STARTTLS"), tr("SSL/TLS")});
    PortEdt = new QLineEdit(SecureGr);
    PortEdt->setValidator(new QIntValidator(1, 65535, PortEdt));
    PortEdt->setMaximumWidth(80);
    SecureLoginChk = new QCheckBox(tr("The server re&quires a log-in"), SecureGr);
    SecureUserEdt = new QLineEdit(SecureGr);
    SecurePasswordEdt = new QLineEdit(SecureGr);
    SecurePasswordEdt->setEchoMode(QLineEdit::Password);

    auto* grid = new QGridLayout(SecureGr);
    auto labelled = [&](const QString& caption, QWidget* control, int row, int column) {
        auto* label = new QLabel(caption, SecureGr);
        label->setBuddy(control);
        grid->addWidget(label, row, column);
        grid->addWidget(control, row + 1, column);
    };
    labelled(tr("Connection security"), SecurityCb, 0, 0);
    labelled(tr("Port"), PortEdt, 0, 1);
    grid->addWidget(SecureLoginChk, 2, 0, 1, 2);
    labelled(tr("User name"), SecureUserEdt, 3, 0);
    labelled(tr("Password"), SecurePasswordEdt, 3, 1);
    grid->setColumnMinimumWidth(0, 200);
    grid->setColumnMinimumWidth(1, 240);
}

// Each change goes straight into the shared settings, which the lambdas hold by reference, so the
// settings must outlive these connections.
void TSettingsForm::connectSecureControls() {
    SecureMailSettings& secure = settings_.secureMail;
    connect(SecureChk, &QCheckBox::toggled, this, [this, &secure](bool checked) {
        secure.enabled = checked;
        // The mail account's user name is the usual log-in.
        if (checked && SecureUserEdt->text().isEmpty()) {
            // Only an empty field is filled, so a name the user entered is kept. The signal of
            // setText also stores the name in the settings.
            SecureUserEdt->setText(UserEdt->text());
        }
        SecureChkClick();
    });
    connect(SecurityCb, &QComboBox::currentIndexChanged, this, &TSettingsForm::SecurityCbChange);
    connect(PortEdt, &QLineEdit::textChanged, this, [&secure](const QString& text) {
        bool valid = false;
        const int port = text.toInt(&valid);
        // Text that is no number, such as an emptied field, is kept as port 0, which
        // syncSecureControls shows as an empty field again; "587" is kept as 587.
        secure.port = valid ? port : 0;
    });
    connect(SecureLoginChk, &QCheckBox::toggled, this, [this, &secure](bool checked) {
        secure.logIn = checked;
        SecureLoginChkClick();
    });
    connect(SecureUserEdt, &QLineEdit::textChanged, this,
            [&secure](const QString& text) { secure.userName = gui::FromQString(text); });
    connect(SecurePasswordEdt, &QLineEdit::textChanged, this,
            [&secure](const QString& text) { secure.password = gui::FromQString(text); });
}

void TSettingsForm::syncSecureControls() {
    const SecureMailSettings& secure = settings_.secureMail;
    const QSignalBlocker blockers[] = {
        QSignalBlocker(SecureChk),     QSignalBlocker(SecurityCb),
        QSignalBlocker(PortEdt),       QSignalBlocker(SecureLoginChk),
        QSignalBlocker(SecureUserEdt), QSignalBlocker(SecurePasswordEdt)};
    SecureChk->setChecked(secure.enabled);
    SecurityCb->setCurrentIndex(static_cast<int>(secure.security));
    PortEdt->setText(secure.port > 0 ? QString::number(secure.port) : QString());
    SecureLoginChk->setChecked(secure.logIn);
    SecureUserEdt->setText(gui::ToQString(secure.userName));
    SecurePasswordEdt->setText(gui::ToQString(secure.password));
}

// Another security: the port becomes its usual one, as users expect.
void TSettingsForm::SecurityCbChange() {
    settings_.secureMail.security = static_cast<MailSecurity>(SecurityCb->currentIndex());
    // Signals are not blocked here on purpose of storing: the port edit's own handler puts the new
    // number into the settings. The log-in controls are refreshed after that, since they depend on
    // the security.
    PortEdt->setText(QString::number(platform::DefaultSmtpPort(settings_.secureMail.security)));
    SecureLoginChkClick();
}

// Secure sending needs mail switched on, so with mail off the box and its group are grey while the
// stored choice stays. It also runs from EmailChkClick and must not call that back, or the two
// would never end.
void TSettingsForm::SecureChkClick() {
    const bool mail = settings_.checked(SchedulerSettings::Box::Email);
    const bool on = mail && settings_.secureMail.enabled;
    SecureChk->setEnabled(mail);
    for (QWidget* control : std::initializer_list<QWidget*>{SecureGr, SecurityCb, PortEdt}) {
        control->setEnabled(on);
    }
    // The POP3 log-in belongs to the classic way.
    LoginChk->setEnabled(!settings_.secureMail.enabled);
    // LoginChkClick is run again because switching secure sending on or off decides whether the
    // POP3 fields may be used.
    if (mail) {
        LoginChkClick();
    }
    SecureLoginChkClick();
}

// A log-in only ever goes over TLS: with no security the box stays open so
// that it can be turned off, and OK refuses it while it is on.
void TSettingsForm::SecureLoginChkClick() {
    const SecureMailSettings& secure = settings_.secureMail;
    const bool group = settings_.checked(SchedulerSettings::Box::Email) && secure.enabled;
    const bool tls = secure.security != MailSecurity::None;
    SecureLoginChk->setEnabled(group);
    SecureUserEdt->setEnabled(group && tls && secure.logIn);
    SecurePasswordEdt->setEnabled(group && tls && secure.logIn);
}

bool TSettingsForm::secureLogInWithoutTls() const {
    const SecureMailSettings& secure = settings_.secureMail;
    return settings_.checked(SchedulerSettings::Box::Email) && secure.enabled && secure.logIn &&
           secure.security == MailSecurity::None;
}

}  // namespace quorvane::timekeep
