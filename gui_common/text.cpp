/*
 * Converts between code page 1251 bytes and QString, with UTF-16 as the step between, and turns
 * native paths into QString without passing through the code page.
 */
#include "gui_common/text.h"

#include "shared/codepage1251.h"

namespace quorvane::gui {

QString ToQString(const std::string& cp1251) {
    return QString::fromStdU16String(Cp1251ToUtf16(cp1251));
}

QString ToShownQString(std::string_view cp1251) {
    if (cp1251.size() <= kMaxShownTextLength) {
        return QString::fromStdU16String(Cp1251ToUtf16(cp1251));
    }
    // One byte is one character in this code page, so the cut cannot split one: 1001 bytes give
    // 1000 characters and the ellipsis.
    return QString::fromStdU16String(Cp1251ToUtf16(cp1251.substr(0, kMaxShownTextLength))) +
           QChar(0x2026);
}

std::string FromQString(const QString& text) {
    return Utf16ToCp1251(text.toStdU16String());
}

namespace {

// One of the two is the system's own form of a path.
[[maybe_unused]] QString FromNative(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
[[maybe_unused]] QString FromNative(const std::wstring& wide) {
    return QString::fromWCharArray(wide.data(), static_cast<qsizetype>(wide.size()));
}

}  // namespace

QString PathQString(const std::filesystem::path::string_type& native) {
    // The path's string type picks the overload at compile time.
    return FromNative(native);
}

bool FitsCp1251(const QString& text) {
    // A character the code page lacks cannot survive the round trip, so the comparison fails.
    return ToQString(FromQString(text)) == text;
}

}  // namespace quorvane::gui
