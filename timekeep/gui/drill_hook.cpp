/*
 * Speeds the scheduler up for a test: an environment variable gives a tick length, a clock turns
 * real time into one day per tick, and a timer changes a rule and a setting before running the
 * window's tick. The clock belongs to the hook, so the hook must outlive whoever uses clock().
 */
#include "timekeep/gui/drill_hook.h"

#include "timekeep/core/rules_table.h"
#include "timekeep/gui/mainfrm.h"

#include <QTimer>
#include <chrono>

namespace quorvane::timekeep {
namespace {

// Days follow the wall clock, so they keep going forward across restarts.
class DrillClock : public Clock {
public:
    explicit DrillClock(int tickMs) : tickMs_(tickMs) {}

    LocalDateTime now() const override {
        using namespace std::chrono;
        constexpr long long kSpanDays = 36500;  // wraps after a hundred years
        const long long ms =
            duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        // With a tick of 100 ms, 250 ms after the epoch is day 2, which gives 3 January 2001.
        const sys_days day = sys_days(year(2001) / January / 1) + days(ms / tickMs_ % kSpanDays);
        const year_month_day date(day);
        LocalDateTime moment;
        moment.date = {int(date.year()), int(unsigned(date.month())), int(unsigned(date.day()))};
        // The hour stays at noon, so only the date moves between ticks.
        moment.hour = 12;
        return moment;
    }

private:
    long long tickMs_;
};

}  // namespace

DrillHook::DrillHook(int tickMs) : tickMs_(tickMs), clock_(std::make_unique<DrillClock>(tickMs)) {}

std::unique_ptr<DrillHook> DrillHook::FromEnvironment() {
    bool valid = false;
    const int tickMs = qEnvironmentVariableIntValue("QUORVANE_TEST_HOOK_TICK_MS", &valid);
    // Zero must not get through, as now() divides by the tick length.
    if (!valid || tickMs <= 0) {
        return nullptr;
    }
    return std::unique_ptr<DrillHook>(new DrillHook(tickMs));
}

void DrillHook::attach(TMainForm& window) {
    auto* timer = new QTimer(&window);
    QObject::connect(timer, &QTimer::timeout, &window, [&window] {
        constexpr int kFlippedRow = 2;
        RulesTable& rules = window.rules();
        rules.setCheckBox(col::kProject, kFlippedRow,
                          rules.ruleEnabled(kFlippedRow) ? CheckBox::Unchecked : CheckBox::Checked);
        // A folder of any other name becomes "drill-a" first; after that the two names alternate,
        // so the setting differs at each tick.
        std::string& folder = window.settings().lastProjectDir;
        folder = folder == "drill-a" ? "drill-b" : "drill-a";
        // Called directly, without waiting for the window's own minute timer; a call during a
        // running tick returns at once.
        window.Timer1Timer();
    });
    timer->start(tickMs_);
}

}  // namespace quorvane::timekeep
