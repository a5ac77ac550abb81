#include "platform/file_replace.h"

#include "shared/atomic_file.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"

#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "shared/os_calls.h"

namespace quorvane::platform {

void RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::string targetName = FromOsPath(target.filename());
    RemoveStaleFiles(
        target.parent_path(),
        [&](std::string_view name) { return IsTemporaryName(name, targetName, ".tmp"); },
        std::chrono::seconds(0));
}

std::int64_t FreeBytes(const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::space_info space =
        std::filesystem::space(os::ReachablePath(folder), error);
    if (error || space.available == static_cast<std::uintmax_t>(-1)) {
        return -1;
    }
    return static_cast<std::int64_t>(space.available);
}

}  // namespace quorvane::platform
