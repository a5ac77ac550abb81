#include "gui_common/user_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QWidget>

namespace quorvane::gui {

namespace {

// A box is titled as the window it speaks for, in the user's language.
QString BoxTitle(const QWidget* parent) {
    if (parent != nullptr && !parent->window()->windowTitle().isEmpty()) {
        return parent->window()->windowTitle();
    }
    return QApplication::applicationName();
}

// Messages often carry a file's or a server's text: never read as markup.
void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, BoxTitle(parent), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void SystemDialogs::showMessage(QWidget* parent, const QString& text) {
    ShowBox(parent, QMessageBox::Information, text);
}

void SystemDialogs::showError(QWidget* parent, const QString& text) {
    ShowBox(parent, QMessageBox::Critical, text);
}

QString SystemDialogs::openFile(QWidget* parent, const QString& startDir,
                                const QStringList& filters) {
    return QFileDialog::getOpenFileName(parent, QString(), startDir,
                                        filters.join(QStringLiteral(";;")));
}

QString SystemDialogs::chooseFolder(QWidget* parent, const QString& startDir) {
    return QFileDialog::getExistingDirectory(parent, QString(), startDir,
                                             QFileDialog::ShowDirsOnly);
}

}  // namespace quorvane::gui
