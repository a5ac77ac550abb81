#include "updater_fixture.h"

namespace quorvane::test {
namespace {

bool MakeFolders(const TempDir& temp) {
    for (const char* folder : {"suite/update", "common/Quorvane", "system", "registry"}) {
        std::filesystem::create_directories(temp.path() / folder);
    }
    return true;
}

}  // namespace

UpdaterFixture::UpdaterFixture()
    : made_(MakeFolders(temp_)),
      common_("QUORVANE_COMMON_APPDATA", (temp_.path() / "common").string()),
      systemDir_("QUORVANE_SYSTEM_DIR", system().string()),
      registryDir_("QUORVANE_REGISTRY_DIR", registryDir().string()),
      cwd_(work()),
      registry_(platform::OpenRegistryStore(registryDir())) {}

void UpdaterFixture::createVendorKey() {
    registry_->createKey(platform::Hive::LocalMachine, "SOFTWARE\\Tellarin");
}

std::optional<std::string> UpdaterFixture::currentUpdate() {
    return registry_->readString(platform::Hive::LocalMachine, "SOFTWARE\\Tellarin",
                                 "CurrentUpdate");
}

}  // namespace quorvane::test
