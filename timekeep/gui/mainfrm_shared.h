#pragma once

// What the main window's source files share: the minute's length, the
// designed sizes and the text of an error as the window shows it.

#include "gui_common/reason_text.h"
#include "gui_common/text.h"

#include <QSize>
#include <QString>
#include <exception>

namespace quorvane::timekeep {

inline constexpr int kMinuteTickMs = 60000;
// The window's size at 96 DPI and the default font; it grows with both.
inline constexpr QSize kDesignedSize(790, 566);
// The rules grid's height where it takes the hidden server section's room.
inline constexpr int kGridHeightWithoutServer = 365;

inline QString ErrorText(const std::exception& error) {
    return gui::ReasonText(error);
}

}  // namespace quorvane::timekeep
