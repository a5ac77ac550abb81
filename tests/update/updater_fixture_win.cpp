#include <windows.h>

#include <stdexcept>

#include "platform/folders.h"
#include "shared/codepage1251.h"
#include "updater_fixture.h"

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

// What the updater leaves on the machine: its shared data folder, the data
// file in the system directory and the vendor key (in the 32-bit view the
// platform layer uses).
void ClearMachine(const fs::path& shared, const fs::path& system) {
    std::error_code ignored;
    fs::remove_all(shared, ignored);
    fs::remove(system / "morvatel.dll", ignored);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tellarin", KEY_WOW64_32KEY, 0);
}

}  // namespace

struct UpdaterFixture::Machine {
    explicit Machine(const TempDir& temp) {
        if (!UnderWine()) {
            throw std::runtime_error(
                "The updater's window tests change the machine's shared data folder, system "
                "directory and registry: they run only under wine, in a prefix of their own");
        }
        shared = ToOsPath(platform::CommonAppDataDir()) / "Quorvane";
        system = ToOsPath(platform::SystemDir());
        ClearMachine(shared, system);
        fs::create_directories(shared);
        fs::create_directories(temp.path() / "suite" / "update");
    }
    ~Machine() { ClearMachine(shared, system); }

    fs::path shared;
    fs::path system;
};

UpdaterFixture::UpdaterFixture()
    : machine_(std::make_unique<Machine>(temp_)),
      cwd_(work()),
      registry_(platform::OpenSystemRegistry()) {}

UpdaterFixture::~UpdaterFixture() = default;

fs::path UpdaterFixture::shared() const {
    return machine_->shared;
}

fs::path UpdaterFixture::system() const {
    return machine_->system;
}

}  // namespace quorvane::test
