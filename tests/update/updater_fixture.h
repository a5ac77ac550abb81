#pragma once

#include "platform/registry.h"
#include "support/test_support.h"

#include <filesystem>
#include <memory>
#include <string>

namespace quorvane::test {

// A suite folder with the updater's own folder as the working directory, a
// shared data folder, a system directory and a registry, each empty but for
// the shared data folder itself. On POSIX all of them lie under one
// temporary folder, named to the updater through its environment. On
// Windows the updater uses the machine's own shared data folder, system
// directory and registry, so the fixture clears the updater's files and key
// there before and after; it runs only under wine, in a prefix of its own.
class UpdaterFixture {
public:
    UpdaterFixture();
    ~UpdaterFixture();
    UpdaterFixture(const UpdaterFixture&) = delete;
    UpdaterFixture& operator=(const UpdaterFixture&) = delete;

    std::filesystem::path suite() const { return temp_.path() / "suite"; }
    std::filesystem::path work() const { return suite() / "update"; }
    std::filesystem::path shared() const;
    std::filesystem::path system() const;
    platform::Registry& registry() { return *registry_; }

    // Creates HKEY_LOCAL_MACHINE\SOFTWARE\Tellarin.
    void createVendorKey();
    std::optional<std::string> currentUpdate();
    // Names the update site to the updater as its users' systems do: on
    // POSIX QUORVANE_UPDATE_SITE (for the fixture's life), on Windows the
    // machine's UpdateSite value (cleared with the vendor key).
    void setUpdateSite(const std::string& url);

private:
    struct Machine;  // the operating system's side, one per OS

    TempDir temp_;
    std::unique_ptr<Machine> machine_;
    CurrentDirGuard cwd_;
    std::unique_ptr<platform::Registry> registry_;
    std::unique_ptr<EnvGuard> site_;
};

}  // namespace quorvane::test
