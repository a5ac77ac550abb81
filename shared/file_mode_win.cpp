#include "shared/file_mode.h"

namespace quorvane::os {

void TakeRightsOf(const std::filesystem::path&, std::FILE*, NewFileAccess) {}

}  // namespace quorvane::os
