#include "platform/folders.h"

#include "shared/codepage1251.h"

namespace quorvane::platform {

UnnamableFolderError::UnnamableFolderError(std::filesystem::path folder)
    : FileError(folder,
                "The folder's name cannot be written in code page 1251 and it has no short name"),
      folder_(std::move(folder)) {}

}  // namespace quorvane::platform
