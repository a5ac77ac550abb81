/*
 * Carries out the last step of an update in a dialog that stays open until the step succeeds or
 * the user leaves. Pressing the continue button first installs the data file on a worker, then
 * records the update in the registry from the session's list text. A failure in either part shows
 * its own message and returns to the open dialog, so the next press starts again from the copy.
 * One busy flag, set for the length of a press, links the buttons, the close box and the Escape
 * key.
 */
#include "update/gui/Copyfrm.h"

#include "gui_common/accessibility.h"
#include "gui_common/blocking_call.h"
#include "gui_common/reason_text.h"
#include "gui_common/text.h"
#include "gui_common/window_fit.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "shared/codepage1251.h"
#include "update/core/completion.h"
#include "update/gui/Updatefrm.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane::update {

// The session is kept by reference and its list text is read only when the update is recorded, so
// the form may be built before the download fills it. Session and dialogs must both outlive the
// form.
TCopyForm::TCopyForm(UpdateSession& session, gui::UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), session_(session), dialogs_(dialogs) {
    setWindowTitle(tr("Completing database update"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    Label1 = new QLabel(
        tr("Please check that all Quorvane modules are closed and press \"Continue\""), this);
    Label1->setWordWrap(true);
    dxButton2 = new QPushButton(tr("&Continue  >>"), this);
    dxButton1 = new QPushButton(tr("C&ancel"), this);
    dxButton2->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(dxButton2);
    buttons->addWidget(dxButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(buttons);

    connect(dxButton2, &QPushButton::clicked, this, &TCopyForm::dxButton2Click);
    connect(dxButton1, &QPushButton::clicked, this, &TCopyForm::dxButton1Click);
    // The caption holds a mnemonic mark and arrows, so a plain name is given for screen readers.
    dxButton2->setAccessibleName(tr("Continue"));
    gui::NameControls(*this);
    gui::FitToScreen(*this, QSize(328, 83));
}

void TCopyForm::dxButton2Click() {
    // The disabled button stops a second click, but the slot is public and can also be called
    // directly.
    if (busy_) {
        return;
    }
    setBusy(true);
    // The copy of a large data file runs off the GUI thread. When it fails
    // with the old file whole, the user is asked to close the modules and
    // try again; when it left the file half-written, that is said plainly.
    bool copied = false;
    try {
        const InstallPaths paths = DefaultInstallPaths(platform::CurrentDir());
        gui::RunBlocking([&](gui::BlockingCall&) { InstallDataFile(paths); });
        copied = true;
    } catch (const DataFileDamagedError& error) {
        // Busy ends before the message opens, so the buttons work again once it is dismissed.
        setBusy(false);
        dialogs_.showError(
            this, tr("The data file %1 is damaged: writing it stopped midway (%2). The "
                     "downloaded update is kept. Make room on the disk or close the Quorvane "
                     "modules, then press \"Continue  >>\" to write it again.")
                      .arg(BreakableText(gui::ToQString(error.path())),
                           BreakableText(gui::ReasonText(error))));
        return;
    } catch (const platform::AccessDeniedError& error) {
        setBusy(false);
        dialogs_.showError(this, AdministratorRightsText(error.path()));
        return;
    } catch (const platform::NoRoomOnDiskError& error) {
        // Closing the modules would not help: the disk must get room first.
        setBusy(false);
        const QString folder = gui::PathQString(error.path().parent_path());
        dialogs_.showError(this,
                           tr("The disk is full: there is no room for the new data file in %1. The "
                              "installed data is unchanged. Make room on that disk, then press "
                              "\"Continue  >>\" again.")
                               .arg(BreakableText(folder)));
        return;
    } catch (const std::exception&) {
    }
    // The handlers above that name their error have already returned, so this is reached only
    // through the general one, which includes a failure to work out the paths.
    if (!copied) {
        setBusy(false);
        dialogs_.showMessage(
            this, tr("Can't continue with update. Please close all @Quorvane modules before."));
        return;
    }

    // Recording comes after the copy, so a failed copy never leaves the registry naming an update
    // that is not installed.
    try {
        const auto registry = platform::OpenSystemRegistry();
        RecordInstalledUpdate(*registry, session_.NewUpdContent);
    } catch (const std::exception& error) {
        // The data file is in place by now: say so, and what is left to do.
        setBusy(false);
        dialogs_.showError(
            this, tr("The new data file is installed, but the update could not be recorded "
                     "(%1). Press \"Continue  >>\" to record it; the data file is written "
                     "again with it.")
                      .arg(BreakableText(gui::ReasonText(error))));
        return;
    }
    setBusy(false);
    dialogs_.showMessage(this, tr("Database update has been successfully completed"));
    accept();
}

// Leaving undoes nothing: after a failed recording the new data file stays in place.
void TCopyForm::dxButton1Click() {
    reject();
}

// The flag and the buttons change together, since closing the window and pressing Escape do not go
// through the buttons and must check the flag.
void TCopyForm::setBusy(bool busy) {
    busy_ = busy;
    dxButton2->setEnabled(!busy);
    dxButton1->setEnabled(!busy);
}

// The install cannot be abandoned half-way: closing waits for it.
void TCopyForm::closeEvent(QCloseEvent* event) {
    if (busy_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// QDialog turns Escape into reject(), which would end the dialog during the install, so the key is
// swallowed while busy.
void TCopyForm::keyPressEvent(QKeyEvent* event) {
    if (busy_ && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace quorvane::update
