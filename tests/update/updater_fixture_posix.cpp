/*
 * Sets up the POSIX side in stages that rely on member order: the temporary folder comes first,
 * then Machine with the subfolders and environment guards, then the working directory, which needs
 * suite/update to exist, and last the registry.
 */
#include "support/test_registry.h"
#include "updater_fixture.h"

namespace quorvane::test {

struct UpdaterFixture::Machine {
    explicit Machine(const TempDir& temp)
        : made(MakeFolders(temp)),
          common("QUORVANE_COMMON_APPDATA", (temp.path() / "common").string()),
          systemDir("QUORVANE_SYSTEM_DIR", (temp.path() / "system").string()),
          registryDir("QUORVANE_REGISTRY_DIR", (temp.path() / "registry").string()) {}

    static bool MakeFolders(const TempDir& temp) {
        for (const char* folder : {"suite/update", "common/Quorvane", "system", "registry"}) {
            std::filesystem::create_directories(temp.path() / folder);
        }
        return true;
    }

    // Holds no useful value: as the first member, its initialiser makes the folders before the
    // guards are built.
    bool made;
    EnvGuard common;
    EnvGuard systemDir;
    EnvGuard registryDir;
};

UpdaterFixture::UpdaterFixture()
    : machine_(std::make_unique<Machine>(temp_)),
      cwd_(work()),
      registry_(OpenTestRegistry(temp_.path() / "registry")) {}

UpdaterFixture::~UpdaterFixture() = default;

std::filesystem::path UpdaterFixture::shared() const {
    return temp_.path() / "common" / "Quorvane";
}

std::filesystem::path UpdaterFixture::system() const {
    return temp_.path() / "system";
}

}  // namespace quorvane::test
