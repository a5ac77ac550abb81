/*
 * Puts Qt's ready-made modal dialogs behind the UserDialogs interface; a call returns once the
 * user has closed the dialog, while events are still processed. Message boxes take the
 * application's name as their title.
 */
#include "gui_common/user_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>

namespace quorvane::gui {

void SystemDialogs::showMessage(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QApplication::applicationName(), text);
}

void SystemDialogs::showError(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QApplication::applicationName(), text);
}

QString SystemDialogs::openFile(QWidget* parent, const QString& startDir,
                                const QStringList& filters) {
    // Qt expects the filters in one string parted by ";;": "A (*.a)" and "B (*.b)" become "A
    // (*.a);;B (*.b)". The empty caption leaves the title to the dialog.
    return QFileDialog::getOpenFileName(parent, QString(), startDir, filters.join(QStringLiteral(";;")));
}

// The system's folder browser (Qt's dialog is the native one on Windows),
// starting at the desktop.
QString SystemDialogs::chooseFolder(QWidget* parent) {
    return QFileDialog::getExistingDirectory(
        parent, QString(), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        QFileDialog::ShowDirsOnly);
}

}  // namespace quorvane::gui
