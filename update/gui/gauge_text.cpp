/*
 * Builds the progress line from a single reading and keeps nothing between calls. Amount, speed
 * and time left are formatted separately, collected in a list and joined at the end. The amount
 * and the speed each choose between KB and MB on their own.
 */
#include "update/gui/gauge_text.h"

#include "update/gui/Updatefrm.h"

#include <QStringList>
#include <cmath>

namespace quorvane::update {
namespace {

constexpr double kKilobyte = 1024.0;
constexpr double kMegabyte = 1024.0 * 1024.0;

QString OneDecimal(double value, const QLocale& locale) {
    return locale.toString(value, 'f', 1);
}

QString LeftText(std::int64_t seconds) {
    if (seconds < 60) {
        return TUpdateForm::tr("about %1 s left").arg(seconds);
    }
    // Rounds to the nearest minute, halves up: 89 s gives 1 min, 90 s gives 2.
    const auto minutes = static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) / 60));
    return TUpdateForm::tr("about %1 min left").arg(minutes);
}

}  // namespace

QString GaugeText(const GaugeReading& reading, const QLocale& locale) {
    // A known total with no bytes yet still gets a line, such as "0.0 of 96.0 MB".
    if (reading.bytes <= 0 && reading.total <= 0) {
        return {};
    }
    QStringList parts;
    // One unit for both amounts, so "0.4 of 96.0 MB" reads at a glance.
    const std::int64_t scale = reading.total > 0 ? reading.total : reading.bytes;
    const bool megabytes = static_cast<double>(scale) >= kMegabyte;
    const double unit = megabytes ? kMegabyte : kKilobyte;
    const QString unitName = megabytes ? TUpdateForm::tr("MB") : TUpdateForm::tr("KB");
    const QString here = OneDecimal(static_cast<double>(reading.bytes) / unit, locale);
    if (reading.total > 0) {
        parts << TUpdateForm::tr("%1 of %2 %3")
                     .arg(here, OneDecimal(static_cast<double>(reading.total) / unit, locale),
                          unitName);
    } else {
        parts << TUpdateForm::tr("%1 %2").arg(here, unitName);
    }
    // A rate of 524288 shows as "512.0 KB/s", even beside an amount in MB.
    if (reading.bytesPerSecond > 0) {
        const bool fast = reading.bytesPerSecond >= kMegabyte;
        parts << (fast ? TUpdateForm::tr("%1 MB/s") : TUpdateForm::tr("%1 KB/s"))
                     .arg(OneDecimal(reading.bytesPerSecond / (fast ? kMegabyte : kKilobyte),
                                     locale));
    }
    // Tests whether there is an estimate, not its value, so 0 still shows "about 0 s left".
    if (reading.secondsLeft) {
        parts << LeftText(*reading.secondsLeft);
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace quorvane::update
