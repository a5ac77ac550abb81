/*
 * Opens the platform's own registry store in the test's folder.
 */
#include "support/test_registry.h"

namespace quorvane::test {

std::unique_ptr<platform::Registry> OpenTestRegistry(const std::filesystem::path& folder) {
    return platform::OpenRegistryStore(folder);
}

}  // namespace quorvane::test
