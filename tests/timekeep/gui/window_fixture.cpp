/*
 * Runs a real main window over a test's own files: the test writes files and adds rules, then
 * open() saves the rules, fills the environment with the fixture's clock, registry, starter and
 * dialogs, and shows the window. The file helpers work at any time, but cell() needs an open
 * window.
 */
#include "window_fixture.h"

#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "timekeep/core/rules_files.h"

#include <QCoreApplication>

namespace quorvane::timekeep::test {

WindowTest::WindowTest() {
    write("emproject.txt", "$common e-mail!\r\n");
}

// The window uses the fixture's members through pointers, so it has to go first.
WindowTest::~WindowTest() {
    form.reset();
}

TMainForm& WindowTest::open(const QStringList& arguments, bool trayAvailable) {
    // An empty table is not saved, which leaves rule files written by the test untouched.
    if (rules.firstEmptyProjectRow() > 1) {
        SaveRules(rules, files);
    }
    env.files = files;
    env.programDir = FromOsPath(files.dir);
    env.programFileName = "timekeep";
    env.arguments = arguments;
    env.trayAvailable = trayAvailable;
    env.clock = &clock;
    env.registry = &registry;
    env.starter = &starter;
    env.dialogs = &dialogs;
    form = std::make_unique<TMainForm>(env);
    form->show();
    QCoreApplication::processEvents();
    return *form;
}

std::string WindowTest::read(const std::string& name) const {
    return quorvane::test::ReadBytes(files.path(name));
}

void WindowTest::write(const std::string& name, const std::string& bytes) const {
    quorvane::test::WriteBytes(files.path(name), bytes);
}

std::vector<std::string> WindowTest::lines(const std::string& name) const {
    return LoadLines(files.path(name));
}

std::string WindowTest::cell(int column, int row) const {
    return form->rules().text(column, row);
}

}  // namespace quorvane::timekeep::test
