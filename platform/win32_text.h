#pragma once

// Conversions at the edge of the Win32 calls the platform layer makes: the
// suite's code page 1251 text to and from UTF-16, and readable texts for
// system error codes. Windows builds only.
#include <windows.h>

#include <string>
#include <string_view>

#include "shared/codepage1251.h"

namespace quorvane::platform::win32 {

inline std::wstring Wide(std::string_view text) {
    const std::u16string wide = Cp1251ToUtf16(text);
    return std::wstring(wide.begin(), wide.end());
}

inline std::string Narrow(std::wstring_view text) {
    return Utf16ToCp1251(std::u16string(text.begin(), text.end()));
}

// The system's message for an error code, or the code itself when the system
// has no text for it.
inline std::string ErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer != nullptr ? buffer : L"", length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
        text.pop_back();
    }
    if (text.empty()) {
        return "system error " + std::to_string(code);
    }
    return Narrow(text);
}

}  // namespace quorvane::platform::win32
