#pragma once

#include "update/core/download_gauge.h"

#include <QLocale>
#include <QString>

namespace quorvane::update {

// The line beside the gauge: "12.4 of 96.0 MB, 1.2 MB/s, about 1 min left",
// each piece left out while it is not known; numbers in the user's locale.
QString GaugeText(const GaugeReading& reading, const QLocale& locale = QLocale());

}  // namespace quorvane::update
