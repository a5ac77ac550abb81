/*
 * Shows messages, questions and file choosers as modal Qt dialogs, each holding its caller until
 * it is closed. Messages and errors share ShowBox and differ only in their icon. A question builds
 * its own box, for its named buttons and optional check box.
 */
#include "gui_common/user_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace quorvane::gui {

namespace {

// A box is titled as the window it speaks for, in the user's language.
QString BoxTitle(const QWidget* parent) {
    // The parent may be a control deep inside a form; window() finds the top-level window that has
    // the title.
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
    // Qt separates filters by two semicolons: "Text (*.txt)" and "All (*)" become "Text
    // (*.txt);;All (*)".
    return QFileDialog::getOpenFileName(parent, QString(), startDir,
                                        filters.join(QStringLiteral(";;")));
}

QString SystemDialogs::chooseFolder(QWidget* parent, const QString& startDir) {
    return QFileDialog::getExistingDirectory(parent, QString(), startDir,
                                             QFileDialog::ShowDirsOnly);
}

Answer SystemDialogs::ask(QWidget* parent, const Question& question) {
    QMessageBox box(QMessageBox::Question, BoxTitle(parent), question.text, QMessageBox::NoButton,
                    parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(question.yes, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(question.no, QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Left to itself, Qt would take the RejectRole button for Escape, so the other choice must be
    // set explicitly.
    box.setEscapeButton(question.escapeSaysNo ? no : yes);
    if (!question.checkBox.isEmpty()) {
        box.setCheckBox(new QCheckBox(question.checkBox, &box));
    }
    box.exec();
    Answer answer;
    // For buttons added with their own text, exec()'s return value is not a usable answer; the
    // clicked button is.
    answer.yes = box.clickedButton() == yes;
    // Reported after a no as well.
    answer.checked = box.checkBox() != nullptr && box.checkBox()->isChecked();
    return answer;
}

}  // namespace quorvane::gui
