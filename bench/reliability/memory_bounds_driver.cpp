// memory_bounds_driver list
//     Opens the updater's window (offscreen) on the newupd.dat of the shared
//     data folder and paints its list once.
// memory_bounds_driver rules FOLDER
//     Loads and saves the scheduler's rules files in FOLDER.
// memory_bounds_driver report FILE FOLDER
//     Copies a report into FOLDER as delivery does, and builds the mail that
//     would carry it.
// One reader a run, so run.sh can read each one's peak memory.
#include "gui_common/user_dialogs.h"
#include "platform/file_replace.h"
#include "platform/mail.h"
#include "shared/line_list.h"
#include "timekeep/core/rules_files.h"
#include "update/core/update_session.h"
#include "update/gui/Updatefrm.h"

#include <QApplication>
#include <QTableWidget>

#include <exception>
#include <iostream>
#include <string>

namespace {

class SilentDialogs : public quorvane::gui::UserDialogs {
public:
    void showMessage(QWidget*, const QString&) override {}
    void showError(QWidget*, const QString&) override {}
    QString openFile(QWidget*, const QString&, const QStringList&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&) override { return {}; }
    // The runs measure sweeps: every question is answered yes.
    quorvane::gui::Answer ask(QWidget*, const quorvane::gui::Question&) override {
        return {true, false};
    }
};

int ShowList(int argc, char* argv[]) {
    QApplication app(argc, argv);
    quorvane::update::UpdateSession session;
    SilentDialogs dialogs;
    quorvane::update::TUpdateForm form(session, dialogs);
    form.show();
    QApplication::processEvents();
    form.UpdateSg->viewport()->repaint();
    std::cout << "list: " << form.UpdateSg->rowCount() << " rows shown\n";
    return 0;
}

int LoadAndSaveRules(const std::string& folder) {
    quorvane::timekeep::SchedulerFiles files{folder};
    quorvane::timekeep::RulesTable table;
    try {
        quorvane::timekeep::LoadRules(table, files);
    } catch (const quorvane::FileError& error) {
        // type.txt is not needed to measure the grid.
        std::cout << "rules: " << error.what() << "\n";
    }
    table.setText(quorvane::timekeep::col::kMinute, 1, "2");
    quorvane::timekeep::SaveRules(table, files);
    std::cout << "rules: " << table.ruleCount() << " rules loaded and saved\n";
    return 0;
}

int DeliverReport(const std::string& file, const std::string& folder) {
    quorvane::platform::CopyFileReplacing(file, folder + "/copy.html");
    quorvane::platform::MailMessage message;
    message.sender = "bench@quorvane.invalid";
    message.recipients = {"user@quorvane.invalid"};
    message.subject = "report";
    message.attachments.push_back({"report.html", quorvane::ReadWholeFile(file)});
    const std::string data = quorvane::platform::DotStuff(quorvane::platform::BuildMimeMessage(
        message, "b", "Sun, 13 Dec 2026 10:00:00 +0000", "1.2@example.test"));
    std::cout << "report: copied, mail of " << data.size() << " bytes\n";
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "list" && argc == 2) {
            return ShowList(argc, argv);
        }
        if (mode == "rules" && argc == 3) {
            return LoadAndSaveRules(argv[2]);
        }
        if (mode == "report" && argc == 4) {
            return DeliverReport(argv[2], argv[3]);
        }
    } catch (const std::exception& error) {
        // A refusal with a clear message is an outcome worth measuring too.
        std::cout << mode << ": refused: " << error.what() << "\n";
        return 0;
    }
    std::cerr << "usage: memory_bounds_driver list | rules FOLDER | report FILE FOLDER\n";
    return 2;
}
