#include "updater_fixture.h"

namespace quorvane::test {

void UpdaterFixture::createVendorKey() {
    registry_->createKey(platform::Hive::LocalMachine, "SOFTWARE\\Tellarin");
}

void UpdaterFixture::setUpdateSite(const std::string& url) {
#ifdef _WIN32
    createVendorKey();
    registry_->writeString(platform::Hive::LocalMachine, "SOFTWARE\\Tellarin", "UpdateSite", url);
#else
    site_.reset();  // the variable as it was before, for the next guard to restore
    site_ = std::make_unique<EnvGuard>("QUORVANE_UPDATE_SITE", url);
#endif
}

std::optional<std::string> UpdaterFixture::currentUpdate() {
    return registry_->readString(platform::Hive::LocalMachine, "SOFTWARE\\Tellarin",
                                 "CurrentUpdate");
}

}  // namespace quorvane::test
