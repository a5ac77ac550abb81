/*
 * Sweeps a target's folder for leftover temporaries, using the same name test as the copy
 * functions but an age limit of zero instead of kStaleTemporaryAge, so fresh ones qualify too.
 */
#include "platform/file_replace.h"

#include "shared/atomic_file.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"

#include <chrono>
#include <filesystem>
#include <string_view>

namespace quorvane::platform {

void RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::string targetName = FromOsPath(target.filename());
    RemoveStaleFiles(
        target.parent_path(),
        [&](std::string_view name) { return IsTemporaryName(name, targetName, ".tmp"); },
        std::chrono::seconds(0));
}

}  // namespace quorvane::platform
