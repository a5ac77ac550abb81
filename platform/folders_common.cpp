/*
 * Builds the refusal of an unnamable folder by handing its path and message to FileError.
 */
#include "platform/folders.h"

namespace quorvane::platform {

UnnamableFolderError::UnnamableFolderError(std::filesystem::path folder)
    : FileError(std::move(folder),
                "The folder's name cannot be written in code page 1251 and it has no short name") {}

}  // namespace quorvane::platform
