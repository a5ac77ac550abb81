#include "shared/scrambler.h"

#include "quorvane/suite_defaults.h"
#include "shared/suite_setting.h"

#include <cstdint>

namespace quorvane {
namespace {

constexpr std::uint8_t kShift = 40;

// XOR with the key byte, except where that would give a zero byte.
void XorUnlessEqual(std::string& text, std::string_view key) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char k = key[i % kScrambleKeyLength];
        // A byte equal to its key byte stays as it is in both directions. Other nonzero bytes are
        // restored by a second XOR: 0x42 with key 0x41 gives 0x03, and 0x03 gives 0x42 again.
        if (text[i] != k) {
            text[i] = static_cast<char>(text[i] ^ k);
        }
    }
}

void Shift(std::string& text, std::uint8_t amount) {
    for (char& byte : text) {
        byte = static_cast<char>(static_cast<std::uint8_t>(byte) + amount);
    }
}

}  // namespace

void ValidateScrambleKey(std::string_view key) {
    bool printable = key.size() == kScrambleKeyLength;
    for (char ch : key) {
        printable = printable && ch >= 0x20 && ch <= 0x7E;
    }
    if (!printable) {
        throw SettingError(Reason{key.size() == kScrambleKeyLength
                                      ? ReasonKind::ScrambleKeyUnprintable
                                      : ReasonKind::ScrambleKeyLength,
                                  {std::to_string(key.size())}});
    }
}

std::string ScrambleKey() {
    std::string key = SuiteSetting("QUORVANE_SCRAMBLE_KEY", defaults::kScrambleKey);
    ValidateScrambleKey(key);
    return key;
}

std::string ScrambleText(std::string text, std::string_view key) {
    ValidateScrambleKey(key);
    XorUnlessEqual(text, key);
    Shift(text, kShift);
    return text;
}

std::size_t FirstLineBreakWhenScrambled(std::string_view text, std::string_view key) {
    const std::string scrambled = ScrambleText(std::string(text), key);
    const std::size_t at = scrambled.find_first_of("\r\n");
    return at == std::string::npos ? 0 : at + 1;
}

std::string UnscrambleText(std::string text, std::string_view key) {
    ValidateScrambleKey(key);
    // Adding 256 - 40 = 216 undoes the shift, because bytes wrap at 256: 3 + 40 = 43, and 43 + 216
    // = 259, which is 3.
    Shift(text, static_cast<std::uint8_t>(256 - kShift));
    XorUnlessEqual(text, key);
    return text;
}

}  // namespace quorvane
