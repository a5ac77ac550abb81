// Code page 1251 conversion: every byte round-trips, and decoding foreign
// text never makes a plain ASCII character (a "/", a "." or a quote) that
// was not there: names read from the file system become paths again.
#include "shared/codepage1251.h"
#include "support/fuzz_support.h"

using namespace quorvane;

namespace {

template <typename Text>
std::string AsciiOf(const Text& text) {
    std::string ascii;
    for (const auto unit : text) {
        const auto code =
            static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<decltype(unit)>>(unit));
        if (code < 0x80 && code != '?') {
            ascii += static_cast<char>(code);
        }
    }
    return ascii;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    fuzz::Check(Utf8ToCp1251(Cp1251ToUtf8(bytes)) == bytes, "a byte did not survive UTF-8");
    fuzz::Check(Utf16ToCp1251(Cp1251ToUtf16(bytes)) == bytes, "a byte did not survive UTF-16");
    fuzz::Check(FromOsPath(ToOsPath(bytes)) == bytes, "a path did not survive the OS form");

    fuzz::Check(AsciiOf(Utf8ToCp1251(bytes)) == AsciiOf(bytes),
                "foreign UTF-8 turned into different ASCII characters");
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    fuzz::Check(AsciiOf(Utf16ToCp1251(units)) == AsciiOf(units),
                "foreign UTF-16 turned into different ASCII characters");
    return 0;
}
