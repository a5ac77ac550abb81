#pragma once

#include <QString>

namespace quorvane::timekeep {

// The rule kinds, weekdays and months as the user's language names them.
// rules.sg and the list files keep the suite's own texts, which the modules
// and older versions read; only the grid shows them translated. A text the
// list files do not ship is shown as it stands.
QString ShownRuleText(const QString& fileText);

}  // namespace quorvane::timekeep
