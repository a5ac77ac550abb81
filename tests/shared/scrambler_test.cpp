#include "shared/scrambler.h"

#include "quorvane/suite_defaults.h"
#include "shared/suite_setting.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

const std::string kKey = "0123456789abcdef";

std::string Bytes(std::initializer_list<int> values) {
    std::string text;
    for (int v : values) {
        text += static_cast<char>(v);
    }
    return text;
}

TEST(Scrambler, EmptyTextStaysEmpty) {
    EXPECT_EQ(ScrambleText("", kKey), "");
    EXPECT_EQ(UnscrambleText("", kKey), "");
}

TEST(Scrambler, ScrambledBytesFollowTheAlgorithm) {
    struct Case {
        std::string plain;
        std::string scrambled;
        const char* why;
    };
    const Case cases[] = {
        // 'A' ^ '0' = 0x71, + 40 = 0x99.
        {"A", Bytes({0x99}), "xor then add 40"},
        // A byte equal to its key byte is left out of the XOR: '0' + 40 = 'X'.
        {"0", "X", "byte equal to key byte"},
        // Position 2 pairs with key byte '1': '0' ^ '1' = 1, + 40 = ')'.
        {"00", "X)", "second key byte"},
        // The 17th byte pairs with the first key byte again.
        {std::string(16, 'A') + "0",
         [] {
             std::string s;
             for (int i = 0; i < 16; ++i) {
                 s += static_cast<char>(('A' ^ kKey[i]) + 40);
             }
             return s + "X";
         }(),
         "17 bytes"},
        // XOR results of 216, 226 and 229 wrap to 0, 10 and 13.
        {Bytes({0xD8 ^ '0'}), Bytes({0}), "wrap to 0"},
        {Bytes({0xE2 ^ '0'}), Bytes({10}), "wrap to 10"},
        {Bytes({0xE5 ^ '0'}), Bytes({13}), "wrap to 13"},
        // A zero byte scrambles like a byte equal to its key byte.
        {Bytes({0}), "X", "zero byte"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrambleText(c.plain, kKey), c.scrambled) << c.why;
    }
}

TEST(Scrambler, EveryNonZeroByteRoundTripsAtEveryKeyPosition) {
    for (std::size_t position = 0; position < kScrambleKeyLength; ++position) {
        for (int byte = 1; byte < 256; ++byte) {
            const std::string plain = std::string(position, 'x') + static_cast<char>(byte);
            const std::string scrambled = ScrambleText(plain, kKey);
            ASSERT_EQ(scrambled.size(), plain.size());
            ASSERT_EQ(UnscrambleText(scrambled, kKey), plain)
                << "byte " << byte << " at position " << position;
        }
    }
}

TEST(Scrambler, LossyCasesAreNotErrors) {
    // A zero byte comes back as its key byte.
    EXPECT_EQ(UnscrambleText(ScrambleText(Bytes({0, 0}), kKey), kKey), "01");
    // A value typed by hand was never scrambled: other bytes, same length.
    const std::string typed = "secret";
    const std::string read = UnscrambleText(typed, kKey);
    EXPECT_EQ(read.size(), typed.size());
    EXPECT_NE(read, typed);
    // Another key gives the right length and the wrong content.
    const std::string other = UnscrambleText(ScrambleText("password", kKey), "fedcba9876543210");
    EXPECT_EQ(other.size(), 8u);
    EXPECT_NE(other, "password");
}

TEST(Scrambler, PrintablePlainTextScramblesIntoStorableBytes) {
    std::string plain;
    for (int byte = 1; byte < 128; ++byte) {
        plain += static_cast<char>(byte);
    }
    for (unsigned char ch : ScrambleText(plain, kKey)) {
        EXPECT_GE(ch, 41);
        EXPECT_LE(ch, 167);
    }
}

TEST(ScrambleKey, DefaultAndOverride) {
#ifdef _WIN32
    // A build setting only: the user's environment names no key.
    test::EnvGuard ignored("QUORVANE_SCRAMBLE_KEY", kKey);
    EXPECT_EQ(ScrambleKey(), defaults::kScrambleKey);
    return;
#endif
    {
        test::EnvGuard env("QUORVANE_SCRAMBLE_KEY", std::nullopt);
        EXPECT_EQ(ScrambleKey(), defaults::kScrambleKey);
        EXPECT_EQ(ScrambleKey().size(), kScrambleKeyLength);
    }
    test::EnvGuard env("QUORVANE_SCRAMBLE_KEY", kKey);
    EXPECT_EQ(ScrambleKey(), kKey);
    EXPECT_EQ(UnscrambleText(ScrambleText("pass")), "pass");
    EXPECT_EQ(ScrambleText("A"), ScrambleText("A", kKey));
}

TEST(ScrambleKey, UnusableKeysAreRefusedByName) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows the key is a build setting only";
#endif
    for (const std::string& bad : {std::string("short"), std::string(17, 'k'),
                                   std::string(15, 'k') + "\x7F", std::string(15, 'k') + "\xC0"}) {
        test::EnvGuard env("QUORVANE_SCRAMBLE_KEY", bad);
        try {
            ScrambleKey();
            ADD_FAILURE() << "accepted " << bad;
        } catch (const SettingError& error) {
            EXPECT_NE(std::string(error.what()).find("QUORVANE_SCRAMBLE_KEY"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace quorvane
