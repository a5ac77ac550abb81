#include "update/core/bounds.h"

#include "platform/file_replace.h"
#include "shared/codepage1251.h"

#include <algorithm>

namespace quorvane::update {

std::int64_t UsableRoom(const std::string& folder) {
    const std::int64_t free = platform::FreeBytes(ToOsPath(folder));
    return free < 0 ? -1 : std::max<std::int64_t>(free - kFreeRoomReserveBytes, 0);
}

}  // namespace quorvane::update
