#include "dustbane/core/name_pattern.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace quorvane::dustbane {
namespace {

// Upper case to lower case for the letters of code page 1251: Latin, Russian
// and the other Cyrillic letters the code page carries.
constexpr std::array<unsigned char, 256> MakeFoldTable() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = static_cast<unsigned char>(c);
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        table[c] = static_cast<unsigned char>(c + 32);
    }
    for (int c = 0xC0; c <= 0xDF; ++c) {
        table[c] = static_cast<unsigned char>(c + 32);
    }
    constexpr std::array<std::array<unsigned char, 2>, 15> pairs = {{
        {0x80, 0x90},
        {0x81, 0x83},
        {0x8A, 0x9A},
        {0x8C, 0x9C},
        {0x8D, 0x9D},
        {0x8E, 0x9E},
        {0x8F, 0x9F},
        {0xA1, 0xA2},
        {0xA3, 0xBC},
        {0xA5, 0xB4},
        {0xA8, 0xB8},
        {0xAA, 0xBA},
        {0xAF, 0xBF},
        {0xB2, 0xB3},
        {0xBD, 0xBE},
    }};
    for (const auto& pair : pairs) {
        table[pair[0]] = pair[1];
    }
    return table;
}

constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

unsigned char Fold(char c) {
    return kFold[static_cast<unsigned char>(c)];
}

bool Matches(std::string_view name, std::string_view pattern) {
    // Iterative wildcard match with one back-tracking point for the latest
    // "*": linear for the patterns the masks use, never exponential.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || (pattern[p] != '*' && Fold(pattern[p]) == Fold(name[n])))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

bool NameMatches(std::string_view name, std::string_view pattern) {
    if (Matches(name, pattern)) {
        return true;
    }
    // A trailing ".*" may also match the end of a name: "*.*" takes names
    // without a dot, "readme.*" takes "readme".
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
        return Matches(name, pattern.substr(0, pattern.size() - 2));
    }
    return false;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Fold(x) == Fold(y); });
}

bool NameLessIgnoringCase(std::string_view a, std::string_view b) {
    const bool less = std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Fold(x) < Fold(y); });
    if (less || !SameNameIgnoringCase(a, b)) {
        return less;
    }
    return a < b;  // same letters: a fixed order all the same
}

}  // namespace quorvane::dustbane
