#pragma once

#include "gui_common/user_dialogs.h"
#include "update/core/update_session.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The completion dialog: asks for the suite's modules to be closed, then
// installs the new data file and records the installed update.
namespace quorvane::update {

class TCopyForm : public QDialog {
    Q_OBJECT
public:
    TCopyForm(UpdateSession& session, gui::UserDialogs& dialogs, QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* dxButton2;  // "Continue  >>"
    QPushButton* dxButton1;  // "Cancel"

public slots:
    void dxButton2Click();
    void dxButton1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setBusy(bool busy);

    UpdateSession& session_;
    gui::UserDialogs& dialogs_;
    bool busy_ = false;
};

}  // namespace quorvane::update
