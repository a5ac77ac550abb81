/*
 * Checks where the suite's service addresses come from and which values are accepted. Outside
 * Windows an environment variable overrides the built-in default; on Windows a machine-wide
 * registry value does, and the environment is ignored. Guards set each value for one scope, and
 * the settings are read again after every change.
 */
#include "shared/suite_setting.h"

#include "quorvane/suite_defaults.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <string>
#endif

namespace quorvane {
namespace {

#ifndef _WIN32
TEST(SuiteSetting, EnvironmentOverridesTheDefault) {
    {
        // Unset explicitly, so a value in the environment of whoever runs the tests cannot hide
        // the default.
        test::EnvGuard env("QUORVANE_ORDER_SERVICE", std::nullopt);
        EXPECT_EQ(OrderServiceHost(), defaults::kOrderService);
    }
    test::EnvGuard env("QUORVANE_ORDER_SERVICE", "127.0.0.1:8080");
    EXPECT_EQ(OrderServiceHost(), "127.0.0.1:8080");
}

TEST(SuiteSetting, UpdateSiteTakesHttpAndHttpsOnly) {
    {
        test::EnvGuard env("QUORVANE_UPDATE_SITE", "https://127.0.0.1:8443/");
        // The slash at the end is dropped.
        EXPECT_EQ(UpdateSiteUrl(), "https://127.0.0.1:8443");
    }
    {
        test::EnvGuard env("QUORVANE_UPDATE_SITE", "http://example.test");
        EXPECT_EQ(UpdateSiteUrl(), "http://example.test");
    }
    test::EnvGuard env("QUORVANE_UPDATE_SITE", "file:///etc");
    // An unsuitable scheme is refused with an error and does not quietly fall back to the default.
    EXPECT_THROW(UpdateSiteUrl(), SettingError);
}
#else
// The machine's values, as an administrator sets them (the 32-bit view the
// suite's modules see).
class MachineValueGuard {
public:
    MachineValueGuard(const wchar_t* name, const std::wstring& value) : name_(name) {
        // Writing under this root needs administrator rights.
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tellarin", 0, nullptr, 0,
                        KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key_, nullptr);
        // The size is in bytes and includes the closing null, as REG_SZ data requires.
        RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    ~MachineValueGuard() {
        RegDeleteValueW(key_, name_);
        RegCloseKey(key_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the literals used below do.
    const wchar_t* name_;
    HKEY key_ = nullptr;
};

// Anything that can set the user's environment must not steer the elevated
// updater: only the machine's values count.
TEST(SuiteSetting, OnWindowsTheMachineValuesCountAndTheEnvironmentNot) {
    test::EnvGuard site("QUORVANE_UPDATE_SITE", "http://planted.test");
    test::EnvGuard service("QUORVANE_ORDER_SERVICE", "planted.test");
    EXPECT_EQ(UpdateSiteUrl(), defaults::kUpdateSite);
    EXPECT_EQ(OrderServiceHost(), defaults::kOrderService);

    MachineValueGuard machineSite(L"UpdateSite", L"http://127.0.0.1:8080/");
    MachineValueGuard machineService(L"OrderService", L"127.0.0.1:8081");
    EXPECT_EQ(UpdateSiteUrl(), "http://127.0.0.1:8080");
    EXPECT_EQ(OrderServiceHost(), "127.0.0.1:8081");
    // Overwrites the value set by machineSite. This guard is destroyed first and deletes it; the
    // later deletion by machineSite finds nothing, and its result is not looked at.
    MachineValueGuard bad(L"UpdateSite", L"file:///C:/Windows");
    EXPECT_THROW(UpdateSiteUrl(), SettingError);
}
#endif

}  // namespace
}  // namespace quorvane
