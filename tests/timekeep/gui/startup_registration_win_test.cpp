// Starting at logon on Windows: the value lands where the system reads it,
// the current user's Run key as a 64-bit reader sees it.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/registry.h"
#include "timekeep/gui/startup_registration.h"

namespace quorvane::timekeep {
namespace {

constexpr const wchar_t* kRunKeyW = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kValueW = L"Quorvane timekeep";

std::optional<std::wstring> ReadRunValue() {
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKeyW, kValueW, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(value);
}

// A real installation's value is put back afterwards.
class StartupRegistrationWinTest : public testing::Test {
protected:
    void SetUp() override {
        // Every Windows has the key; a fresh wine prefix may not.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRunKeyW, 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        saved_ = ReadRunValue();
    }
    void TearDown() override {
        if (saved_) {
            RegSetKeyValueW(HKEY_CURRENT_USER, kRunKeyW, kValueW, REG_SZ, saved_->c_str(),
                            static_cast<DWORD>((saved_->size() + 1) * sizeof(wchar_t)));
        } else {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKeyW, kValueW);
        }
    }

    std::optional<std::wstring> saved_;
};

TEST_F(StartupRegistrationWinTest, WritesAQuotedCommandToTheRunKeyAndRemovesIt) {
    const auto registry = platform::OpenSystemRegistry();
    // "C:\Программы\Suite\timekeep" in code page 1251.
    RegisterAtLogon(*registry, RunAtLogonCommand("C:\\\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB\\Suite"
                                                 "\\timekeep",
                                                 "timekeep.exe"));
    EXPECT_EQ(ReadRunValue(), L"\"C:\\\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u044b\\Suite"
                              L"\\timekeep\\timekeep.exe\" -min");

    UnregisterAtLogon(*registry);
    EXPECT_EQ(ReadRunValue(), std::nullopt);
}

}  // namespace
}  // namespace quorvane::timekeep
