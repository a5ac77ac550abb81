/*
 * Converts between codepage 1251 strings and native paths by way of UTF-16, copying unit by unit
 * because wchar_t is 16 bits wide on Windows.
 */
#include "shared/codepage1251.h"

// Windows file names are UTF-16.
namespace quorvane {

std::filesystem::path ToOsPath(std::string_view path) {
    const std::u16string wide = Cp1251ToUtf16(path);
    return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
}

std::string FromOsPath(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    return Utf16ToCp1251(std::u16string(wide.begin(), wide.end()));
}

}  // namespace quorvane
