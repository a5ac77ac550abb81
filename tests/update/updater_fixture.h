#pragma once

#include "platform/registry.h"
#include "support/test_support.h"

#include <filesystem>
#include <memory>
#include <string>

namespace quorvane::test {

// A suite folder with the updater's own folder as the working directory, a
// shared data folder, a system directory and a registry store, all under one
// temporary folder and named to the updater through its environment.
class UpdaterFixture {
public:
    UpdaterFixture();

    std::filesystem::path suite() const { return temp_.path() / "suite"; }
    std::filesystem::path work() const { return suite() / "update"; }
    std::filesystem::path shared() const { return temp_.path() / "common" / "Quorvane"; }
    std::filesystem::path system() const { return temp_.path() / "system"; }
    std::filesystem::path registryDir() const { return temp_.path() / "registry"; }
    platform::Registry& registry() { return *registry_; }

    // Creates HKEY_LOCAL_MACHINE\SOFTWARE\Tellarin.
    void createVendorKey();
    std::optional<std::string> currentUpdate();

private:
    TempDir temp_;
    bool made_;
    EnvGuard common_;
    EnvGuard systemDir_;
    EnvGuard registryDir_;
    CurrentDirGuard cwd_;
    std::unique_ptr<platform::Registry> registry_;
};

}  // namespace quorvane::test
