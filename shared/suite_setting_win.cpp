/*
 * Takes machine settings from the registry and converts them to UTF-8; a missing, unreadable or
 * empty value yields the built-in default, and the variable names passed in go unused.
 */
#include "shared/suite_setting.h"

#include <windows.h>

#include <string>

namespace quorvane {
namespace {

std::wstring Wide(const char* ascii) {
    return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii));
}

// The value as the 32-bit suite modules see it; empty when missing.
std::string MachineValue(const char* name) {
    const std::wstring key = Wide(kMachineSettingsKey);
    const std::wstring value = Wide(name);
    DWORD bytes = 0;
    constexpr DWORD kFlags = RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value.c_str(), kFlags, nullptr, nullptr,
                     &bytes) != ERROR_SUCCESS ||
        bytes < sizeof(wchar_t)) {
        return {};
    }
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    // A value that grew since the size query no longer fits, fails here and counts as missing.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value.c_str(), kFlags, nullptr, text.data(),
                     &bytes) != ERROR_SUCCESS) {
        return {};
    }
    // The registry size includes the terminating null, so "abc" arrives as at least four
    // characters and is cut back to three.
    text.resize(wcsnlen(text.c_str(), text.size()));
    // Given an explicit length, the conversion counts no terminator; empty text yields 0 and so an
    // empty result.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        length, nullptr, nullptr);
    return result;
}

}  // namespace

std::string SuiteSetting(const char*, const char* builtInDefault) {
    return builtInDefault;
}

std::string MachineSetting(const char*, const char* machineValue, const char* builtInDefault) {
    const std::string value = MachineValue(machineValue);
    return value.empty() ? std::string(builtInDefault) : value;
}

}  // namespace quorvane
