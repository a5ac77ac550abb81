#pragma once

// What the main window's source files share: the minute's length and the
// text of an error as the window shows it.

#include "gui_common/text.h"

#include <QString>
#include <exception>

namespace quorvane::timekeep {

inline constexpr int kMinuteTickMs = 60000;

inline QString ErrorText(const std::exception& error) {
    return gui::ToQString(error.what());
}

}  // namespace quorvane::timekeep
