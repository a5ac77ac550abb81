#include "shared/codepage1251.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

std::string AllBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        bytes += static_cast<char>(i);
    }
    return bytes;
}

TEST(Codepage1251, EveryByteSurvivesBothRoundTrips) {
    const std::string bytes = AllBytes();
    EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(bytes)), bytes);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(bytes)), bytes);
}

TEST(Codepage1251, KnownCharacters) {
    struct Case {
        unsigned char byte;
        char16_t ch;
    };
    for (const Case& c : {Case{0x41, u'A'}, Case{0xC0, u'А'}, Case{0xFF, u'я'}, Case{0xA8, u'Ё'},
                          Case{0xB8, u'ё'}, Case{0x88, u'€'}, Case{0xB9, u'№'},
                          // No character in the code page: kept as the C1 control of the
                          // same number, so the byte survives.
                          Case{0x98, char16_t{0x98}}}) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(Cp1251ToUtf16(byte), std::u16string(1, c.ch)) << int(c.byte);
        EXPECT_EQ(Utf16ToCp1251(std::u16string(1, c.ch)), byte) << int(c.byte);
    }
}

TEST(Codepage1251, RussianWordsConvertBothWays) {
    EXPECT_EQ(Cp1251ToUtf8("\xC4\xEE\xE1\xE0\xE2\xE8\xF2\xFC"), "Добавить");
    EXPECT_EQ(Utf8ToCp1251("Воскресенье"), "\xC2\xEE\xF1\xEA\xF0\xE5\xF1\xE5\xED\xFC\xE5");
}

TEST(Codepage1251, ForeignAndMalformedInputBecomesQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1251("a\xE4\xB8\xAD" "b"), "a?b");          // a CJK character
    EXPECT_EQ(Utf8ToCp1251("a\xF0\x9F\x98\x80" "b"), "a?b");      // beyond the BMP
    EXPECT_EQ(Utf8ToCp1251("a\xFF" "b\xC3"), "a?b?");             // broken sequences
    EXPECT_EQ(Utf16ToCp1251(u"x\U0001F600y"), "x?y");
    // A lone surrogate (a Windows file name may hold one) is one character;
    // the one after it is kept.
    const char16_t high = 0xD83D;
    const char16_t low = 0xDE00;
    EXPECT_EQ(Utf16ToCp1251(std::u16string{u'a', high, u'.', u'b'}), "a?.b");
    EXPECT_EQ(Utf16ToCp1251(std::u16string{u'a', low, high, u'/'}), "a?" "?/");
}

// A file name read from the disk becomes a path again: an overlong form of
// "/", "." or a control byte must not turn into that byte.
TEST(Codepage1251, OverlongUtf8NeverBecomesAscii) {
    struct Case {
        const char* utf8;
        const char* cp1251;
    };
    for (const Case& c : {Case{"..\xC0\xAF..\xC0\xAFx.html", "..??..??x.html"},
                          Case{"\xC0\xAE", "??"}, Case{"\xC1\xBF", "??"},
                          Case{"\xE0\x80\xAF", "???"}, Case{"\xE0\x9F\xBF", "???"},
                          Case{"\xF0\x80\x80\xAF", "????"}, Case{"\xF0\x8F\xBF\xBF", "????"},
                          // The shortest forms still decode.
                          Case{"\xC2\xA0\xE0\xA0\x80", "\xA0?"}}) {
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
    }
}

TEST(Codepage1251, OsPathRoundTrip) {
    const std::string name = "\xCF\xF0\xEE\xE5\xEA\xF2 a.vsq";  // "Проект a.vsq"
    EXPECT_EQ(FromOsPath(ToOsPath(name)), name);
}

}  // namespace
}  // namespace quorvane
