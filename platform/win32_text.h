#pragma once

// Conversions at the edge of the Win32 calls the platform layer makes: the
// suite's code page 1251 text to and from UTF-16, and readable texts for
// system error codes. Windows builds only.
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/folders.h"
#include "shared/codepage1251.h"

namespace quorvane::platform::win32 {

inline std::wstring Wide(std::string_view text) {
    const std::u16string wide = Cp1251ToUtf16(text);
    return std::wstring(wide.begin(), wide.end());
}

inline std::string Narrow(std::wstring_view text) {
    return Utf16ToCp1251(std::u16string(text.begin(), text.end()));
}

// A path as code page 1251 text. Where its long form cannot be written in
// that code page (a user or folder name in another script), its short 8.3
// form is tried, which names the same existing file in plain letters; none
// when neither fits.
inline std::optional<std::string> PathText(const std::wstring& path) {
    std::string text = Narrow(path);
    if (Wide(text) == path) {
        return text;
    }
    const DWORD length = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (length == 0) {
        return std::nullopt;
    }
    std::wstring shortPath(length, L'\0');
    const DWORD written = GetShortPathNameW(path.c_str(), shortPath.data(), length);
    if (written == 0 || written >= length) {
        return std::nullopt;
    }
    shortPath.resize(written);
    text = Narrow(shortPath);
    if (Wide(text) != shortPath) {
        return std::nullopt;
    }
    return text;
}

// The same for a path that must be named: a folder no text can name is
// refused, never named with "?".
inline std::string RequiredPathText(const std::wstring& path) {
    std::optional<std::string> text = PathText(path);
    if (!text) {
        throw UnnamableFolderError(path);
    }
    return std::move(*text);
}

// A full path with every short 8.3 component of its existing part spelled
// out, as the special folders are spelled: "C:\PROGRA~2\Quorvane" and
// "C:\Program Files (x86)\Quorvane" are one folder. The part that does not
// exist yet is kept as given.
inline std::wstring LongPath(const std::wstring& full) {
    const DWORD needed = GetLongPathNameW(full.c_str(), nullptr, 0);
    if (needed != 0) {
        std::wstring longPath(needed, L'\0');
        const DWORD written = GetLongPathNameW(full.c_str(), longPath.data(), needed);
        if (written != 0 && written < needed) {
            longPath.resize(written);
            return longPath;
        }
    }
    const std::filesystem::path path(full);
    if (!path.has_relative_path() || path.parent_path() == path) {
        return full;
    }
    return (std::filesystem::path(LongPath(path.parent_path().native())) / path.filename())
        .native();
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
