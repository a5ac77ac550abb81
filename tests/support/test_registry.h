#pragma once

#include <filesystem>
#include <memory>

#include "platform/registry.h"

namespace quorvane::test {

// A registry of the test's own, empty at first: the POSIX store in folder
// there; on Windows, where the one registry is the machine's, one held in
// memory that behaves like it (keys and names without regard to the case of
// ASCII letters, values written only into existing keys).
std::unique_ptr<platform::Registry> OpenTestRegistry(const std::filesystem::path& folder);

}  // namespace quorvane::test
