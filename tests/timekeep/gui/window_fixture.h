#pragma once

#include "gui_common/user_dialogs.h"
#include "scheduler_fixture.h"
#include "timekeep/gui/environment.h"
#include "timekeep/gui/mainfrm.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <string>

namespace quorvane::timekeep::test {

// A rule for addRule(), daily unless told otherwise.
struct Rule : RuleCells {
    explicit Rule(std::string name, RuleKind ruleKind = RuleKind::Daily) {
        project = std::move(name);
        kind = ruleKind;
    }
    Rule& lastStarted(std::string dayNumber) {
        lastStart = std::move(dayNumber);
        return *this;
    }
    Rule& disabled() {
        enabled = false;
        return *this;
    }
    Rule& at(std::string atHour, std::string atMinute) {
        hour = std::move(atHour);
        minute = std::move(atMinute);
        return *this;
    }
    Rule& onDay(std::string dayNumber, std::string monthName) {
        day = std::move(dayNumber);
        month = std::move(monthName);
        return *this;
    }
};

// Answers every dialog at once and remembers what was asked.
class ScriptedDialogs : public gui::UserDialogs {
public:
    void showMessage(QWidget*, const QString& text) override { messages << text; }
    void showError(QWidget*, const QString& text) override {
        errors << text;
        if (whileErrorShown) {
            whileErrorShown(text);
        }
    }
    QString openFile(QWidget*, const QString& startDir, const QStringList& filters) override {
        openStartDirs << startDir;
        openFilters = filters;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    QString chooseFolder(QWidget*, const QString& startDir) override {
        folderStartDirs << startDir;
        return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
    }

    gui::Answer ask(QWidget*, const gui::Question& question) override {
        questions.push_back(question);
        return answers.isEmpty() ? gui::Answer{} : answers.takeFirst();
    }

    QStringList messages;
    QStringList errors;
    QList<gui::Question> questions;
    QList<gui::Answer> answers;  // empty: "no", the box unchecked
    QStringList openStartDirs;
    QStringList folderStartDirs;
    QStringList openFilters;
    QStringList fileAnswers;    // empty: the dialog is cancelled
    QStringList folderAnswers;  // empty: the browser is cancelled
    // Runs while an error box is open, as timers would while it waits.
    std::function<void(const QString&)> whileErrorShown;
};

// A scheduler folder with the shipped lists and an emproject.txt holding the
// common record; rules added with addRule() are written to rules.sg and
// check.txt by open(), which then creates and shows the main window.
class WindowTest : public SchedulerFixture {
protected:
    WindowTest();
    ~WindowTest() override;

    TMainForm& open(const QStringList& arguments = {}, bool trayAvailable = false);
    std::string read(const std::string& name) const;
    void write(const std::string& name, const std::string& bytes) const;
    // The lines of a scheduler file, without their CR LF.
    std::vector<std::string> lines(const std::string& name) const;
    std::string cell(int column, int row) const;

    ScriptedDialogs dialogs;
    TimekeepEnvironment env;
    std::unique_ptr<TMainForm> form;
};

}  // namespace quorvane::timekeep::test
