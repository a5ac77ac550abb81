#include "gui_common/text.h"

#include "shared/codepage1251.h"

namespace quorvane::gui {

QString ToQString(const std::string& cp1251) {
    return QString::fromStdU16String(Cp1251ToUtf16(cp1251));
}

std::string FromQString(const QString& text) { return Utf16ToCp1251(text.toStdU16String()); }

}  // namespace quorvane::gui
