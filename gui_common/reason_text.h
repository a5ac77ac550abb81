#pragma once

#include "shared/reason.h"

#include <QString>
#include <exception>

// A failure the core tells by its kind and arguments, said in the user's
// language; the system's and servers' own words stay as they came. Any other
// exception is told by its what().
namespace quorvane::gui {

QString ReasonText(const Reason& reason);
QString ReasonText(const std::exception& error);

}  // namespace quorvane::gui
