/*
 * Converts between code page 1251 and Unicode one character at a time. ByteToChar is the single
 * source of the mapping, and the reverse table is built from it, so the two directions cannot
 * drift apart. UTF-8 input is decoded to code points first and then takes the same reverse lookup
 * as UTF-16. Input that is malformed or has no byte in the code page comes out as '?', without an
 * exception.
 */
#include "shared/codepage1251.h"

#include <array>
#include <unordered_map>

namespace quorvane {
namespace {

// Characters of bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F.
constexpr std::array<char16_t, 64> kHighTable = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Byte 0x88 reads table slot 8, U+20AC; byte 0xC0 gives U+0410 and 0xFF gives U+044F by offset
// alone.
char16_t ByteToChar(unsigned char byte) {
    if (byte < 0x80) {
        return byte;
    }
    if (byte >= 0xC0) {
        return static_cast<char16_t>(0x0410 + (byte - 0xC0));
    }
    return kHighTable[byte - 0x80];
}

const std::unordered_map<char32_t, char>& CharToByteMap() {
    // Built on first use and then only read; C++ makes this initialization safe between threads.
    static const auto map = [] {
        std::unordered_map<char32_t, char> result;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            result.emplace(ByteToChar(static_cast<unsigned char>(byte)), static_cast<char>(byte));
        }
        return result;
    }();
    return map;
}

char CharToByte(char32_t ch) {
    if (ch < 0x80) {
        return static_cast<char>(ch);
    }
    const auto& map = CharToByteMap();
    const auto it = map.find(ch);
    // This also turns the U+FFFD that NextUtf8 returns for bad input into '?'.
    return it == map.end() ? '?' : it->second;
}

// Three bytes are enough, because ByteToChar yields nothing above U+FFFF. U+0410 becomes D0 90,
// and U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[pos]; malformed input yields U+FFFD
// for one byte, so the conversion never stalls or throws. An overlong form
// is malformed too: "\xC0\xAF" must not become a "/" in a file name that is
// later used as a path.
char32_t NextUtf8(std::string_view text, std::size_t& pos) {
    // The smallest code point that needs each length, indexed by length; anything lower is an
    // overlong form.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const auto lead = static_cast<unsigned char>(text[pos]);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return 0xFFFD;
    }
    // The shift drops the length bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for
    // three and 0x07 for four.
    char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded
            // afresh: D0 followed by "A" gives "?A".
            ++pos;
            return 0xFFFD;
        }
        ch = (ch << 6) | (next & 0x3F);
    }
    if (ch < kSmallest[length]) {
        ++pos;
        return 0xFFFD;
    }
    pos += length;
    return ch;
}

}  // namespace

std::u16string Cp1251ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char byte : text) {
        out += ByteToChar(static_cast<unsigned char>(byte));
    }
    return out;
}

std::string Utf16ToCp1251(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // Both halves of a surrogate pair give a single '?'. A lone half goes to CharToByte, which
        // finds no byte for it and gives '?' too.
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (pair) {
            ++i;  // a character beyond the BMP has no byte in the code page
            out += '?';
        } else {
            out += CharToByte(unit);
        }
    }
    return out;
}

std::string Cp1251ToUtf8(std::string_view text) {
    std::string out;
    // Two bytes suit Cyrillic letters; characters such as U+2116 take three, and the string grows
    // if needed.
    out.reserve(text.size() * 2);
    for (char byte : text) {
        AppendUtf8(out, ByteToChar(static_cast<unsigned char>(byte)));
    }
    return out;
}

std::string Utf8ToCp1251(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // NextUtf8 moves pos forward by at least one byte, which guarantees the loop ends.
    for (std::size_t pos = 0; pos < text.size();) {
        out += CharToByte(NextUtf8(text, pos));
    }
    return out;
}

}  // namespace quorvane
