/*
 * Holds the fixed list of cleanup masks and cuts a mask into its folder and its name pattern, at
 * the last backslash.
 */
#include "dustbane/core/masks.h"

namespace quorvane::dustbane {

// The table is a compile-time constant, so the returned reference stays valid for the whole run.
// More entries than kMaskCount fail to compile, but fewer compile and leave empty masks at the
// end: change both together.
const std::array<std::string_view, kMaskCount>& CleanupMasks() {
    static constexpr std::array<std::string_view, kMaskCount> masks = {
        "orbesque\\*.progr",
        "orbesque\\*.urls",
        "orbesque\\tempxls\\*.*",
        "caldrune\\tempxls\\*.*",
        "caldrune\\Download\\*.*",
        "caldrune\\tmp\\*.*",
        "mirvolk\\*.kw",
        "mirvolk\\*.lst",
        "mirvolk\\*.urls",
        "mirvolk\\tempxls\\*.*",
        "Pandrik\\tempxls\\*.*",
        "Pandrik\\*.sg",
        "Pandrik\\*.lst",
        "Pandrik\\*.urls",
        "Pandrik\\*.rec",
        "Pandrik\\competit\\*.*",
        "Pandrik\\hist1\\*.*",
        "Pandrik\\hist2\\*.*",
        "Pandrik\\prevsearch\\*.*",
        "tessaly\\*.urls",
        "tessaly\\tempxls\\*.*",
        "brundel\\tempxls\\*.*",
        "ziffrane\\*.urls",
        "ziffrane\\*.lst",
        "ziffrane\\*.html",
        "ziffrane\\tempxls\\*.*",
        "Vostrel\\*.urls",
        "Vostrel\\*.lst",
        "Vostrel\\*.kw",
        "Vostrel\\hist\\*.*",
        "Vostrel\\prev\\*.*",
        "Vostrel\\prevsearch\\*.*",
        "Vostrel\\prevsearchurl\\*.*",
        "Vostrel\\tempxls\\*.*",
        "quandrel\\temp\\*.*",
        "hollumbe\\*.rec",
        "hollumbe\\*.sg",
        "hollumbe\\*.lst",
        "hollumbe\\*.urls",
        "hollumbe\\tempxls\\*.*",
        "hollumbe\\hist1\\*.*",
        "hollumbe\\hist2\\*.*",
        "hollumbe\\prevsearch\\*.*",
        "felvoran\\*.urls",
        "felvoran\\*.progr",
    };
    return masks;
}

// Nested folders stay together in the first part: orbesque\tempxls\*.* gives orbesque\tempxls and
// *.*, without the backslash between them.
MaskParts SplitMask(std::string_view mask) {
    const std::size_t slash = mask.rfind('\\');
    if (slash == std::string_view::npos) {
        // With no backslash the whole text is the pattern and the folder is empty.
        return {std::string(), std::string(mask)};
    }
    // A mask ending in a backslash gives an empty pattern, as substr accepts a start equal to the
    // length.
    return {std::string(mask.substr(0, slash)), std::string(mask.substr(slash + 1))};
}

}  // namespace quorvane::dustbane
