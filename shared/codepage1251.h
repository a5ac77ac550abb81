#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Every text the suite stores is 8-bit code page 1251. Inside the programs a
// text is a std::string of those bytes; these functions convert at the edges
// only: to UTF-16 for the windows and Win32, to UTF-8 for POSIX file names.
//
// All 256 bytes round-trip. Byte 0x98 has no character in the code page; it
// maps to U+0098, as Windows' own conversion does, so nothing is lost.
// A character outside the code page becomes '?'.
namespace quorvane {

std::u16string Cp1251ToUtf16(std::string_view text);
std::string Utf16ToCp1251(std::u16string_view text);

std::string Cp1251ToUtf8(std::string_view text);
std::string Utf8ToCp1251(std::string_view text);

// A path held as code page 1251 text, in the operating system's own form.
std::filesystem::path ToOsPath(std::string_view path);
std::string FromOsPath(const std::filesystem::path& path);

}  // namespace quorvane
