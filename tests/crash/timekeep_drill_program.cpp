// The scheduler as the timekeep drill runs it: the program's own window,
// files and tick, on a clock that moves one day every QUORVANE_TEST_HOOK_TICK_MS
// milliseconds, ticking that often. Before each tick it flips the second
// rule's box and the last project folder as a user would, so that every tick
// replaces rules.sg, check.txt, laststart.txt, rulestate.txt, stat.txt and
// settings.set.
#include "gui_common/user_dialogs.h"
#include "timekeep/core/local_time.h"
#include "timekeep/core/rules_table.h"
#include "timekeep/gui/mainfrm.h"
#include "timekeep/gui/scheduler_program.h"

#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

using namespace quorvane::timekeep;

// Days follow the wall clock, so they keep going forward across restarts.
class DrillClock : public Clock {
public:
    explicit DrillClock(int tickMs) : tickMs_(tickMs) {}

    LocalDateTime now() const override {
        using namespace std::chrono;
        constexpr long long kSpanDays = 36500;  // wraps after a hundred years
        const long long ms =
            duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        const sys_days day = sys_days(year(2001) / January / 1) + days(ms / tickMs_ % kSpanDays);
        const year_month_day date(day);
        LocalDateTime moment;
        moment.date = {int(date.year()), int(unsigned(date.month())), int(unsigned(date.day()))};
        moment.hour = 12;
        return moment;
    }

private:
    long long tickMs_;
};

// Nobody answers a box here: its text goes to the output, for the drill.
class OutputDialogs final : public quorvane::gui::UserDialogs {
public:
    void showMessage(QWidget*, const QString& text) override { Tell(text); }
    void showError(QWidget*, const QString& text) override { Tell(text); }
    QString openFile(QWidget*, const QString&, const QStringList&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&) override { return {}; }
    quorvane::gui::Answer ask(QWidget*, const quorvane::gui::Question& question) override {
        Tell(question.text);
        return {};
    }

private:
    static void Tell(const QString& text) {
        std::cerr << "box: " << text.toStdString() << std::endl;
    }
};

// The window must outlive the timer, which it owns.
void Drive(TMainForm& window, int tickMs) {
    auto* timer = new QTimer(&window);
    QObject::connect(timer, &QTimer::timeout, &window, [&window] {
        constexpr int kFlippedRow = 2;
        RulesTable& rules = window.rules();
        rules.setCheckBox(col::kProject, kFlippedRow,
                          rules.ruleEnabled(kFlippedRow) ? CheckBox::Unchecked : CheckBox::Checked);
        std::string& folder = window.settings().lastProjectDir;
        folder = folder == "drill-a" ? "drill-b" : "drill-a";
        window.Timer1Timer();
    });
    timer->start(tickMs);
}

}  // namespace

int main(int argc, char* argv[]) {
    const char* text = std::getenv("QUORVANE_TEST_HOOK_TICK_MS");
    const int tickMs = text != nullptr ? std::atoi(text) : 0;
    if (tickMs <= 0) {
        std::cerr << "QUORVANE_TEST_HOOK_TICK_MS must give the tick in milliseconds\n";
        return 2;
    }
    const DrillClock clock(tickMs);
    OutputDialogs dialogs;
    SchedulerProgramParts parts;
    parts.clock = &clock;
    parts.dialogs = &dialogs;
    parts.beforeShow = [tickMs](TMainForm& window) { Drive(window, tickMs); };
    return RunScheduler(argc, argv, parts);
}
