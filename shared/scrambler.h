#pragma once

#include <string>
#include <string_view>

// The suite's reversible byte-wise scrambler for stored credentials. It is
// obfuscation, not encryption: it only keeps a value from being read at a
// glance, and every program of the suite must use the same key.
namespace quorvane {

inline constexpr std::size_t kScrambleKeyLength = 16;

// The key in force: QUORVANE_SCRAMBLE_KEY when set, else the built-in one.
// Throws SettingError, naming the variable, unless it is exactly 16
// printable ASCII bytes.
std::string ScrambleKey();

// Throws SettingError unless the key is usable.
void ValidateScrambleKey(std::string_view key);

std::string ScrambleText(std::string text, std::string_view key);
std::string UnscrambleText(std::string text, std::string_view key);

// The 1-based position of the first byte whose scrambled form is a CR or an
// LF, which would split the line that stores it; 0 when there is none.
std::size_t FirstLineBreakWhenScrambled(std::string_view text, std::string_view key);

inline std::string ScrambleText(std::string text) { return ScrambleText(std::move(text), ScrambleKey()); }
inline std::string UnscrambleText(std::string text) {
    return UnscrambleText(std::move(text), ScrambleKey());
}

}  // namespace quorvane
