#pragma once

#include <array>
#include <string>
#include <string_view>

// The fixed table of what the cleaner removes: per module folder, a name
// pattern for the temporary, history and export files that module leaves.
// A mask is a folder relative to the suite folder, a backslash, and a name
// pattern ("Pandrik\competit\*.*").
namespace quorvane::dustbane {

inline constexpr int kMaskCount = 45;

const std::array<std::string_view, kMaskCount>& CleanupMasks();

struct MaskParts {
    std::string folder;   // "Pandrik\competit"
    std::string pattern;  // "*.*"
};

// Splits at the last backslash; a mask without one is a pattern for the suite
// folder itself.
MaskParts SplitMask(std::string_view mask);

}  // namespace quorvane::dustbane
