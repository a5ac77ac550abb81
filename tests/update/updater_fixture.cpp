/*
 * Reaches the updater's vendor key through the registry object that the platform's own constructor
 * opened, so the code suits both systems.
 */
#include "updater_fixture.h"

namespace quorvane::test {

void UpdaterFixture::createVendorKey() {
    registry_->createKey(platform::Hive::LocalMachine, "SOFTWARE\\Tellarin");
}

std::optional<std::string> UpdaterFixture::currentUpdate() {
    return registry_->readString(platform::Hive::LocalMachine, "SOFTWARE\\Tellarin",
                                 "CurrentUpdate");
}

}  // namespace quorvane::test
