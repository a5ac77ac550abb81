#include "platform/registry.h"

#include <windows.h>

#include <string_view>
#include <vector>

#include "platform/win32_text.h"

namespace quorvane::platform {
namespace {

using win32::ErrorText;
using win32::Narrow;
using win32::Wide;

// The suite's modules are 32-bit programs; a 64-bit build must see the same
// keys they do.
constexpr REGSAM kView = KEY_WOW64_32KEY;

HKEY RootOf(Hive hive) {
    return hive == Hive::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

std::string KeyName(Hive hive, const std::string& key) {
    return (hive == Hive::CurrentUser ? "HKEY_CURRENT_USER\\" : "HKEY_LOCAL_MACHINE\\") + key;
}

[[noreturn]] void Fail(ReasonKind kind, std::vector<std::string> args, Hive hive,
                       const std::string& key, LSTATUS status) {
    args.push_back(KeyName(hive, key));
    args.push_back(ErrorText(status));
    throw RegistryError(Reason{kind, std::move(args)});
}

// The suite's 32-bit modules keep their values under the vendor key with the
// ANSI calls, so Windows turns their bytes into UTF-16 through the system's
// ANSI code page. Those values are read and written the same way, so each
// side sees the other's bytes exactly (the scrambled service key is bytes,
// not words); on a Russian system that code page is 1251. Every other value
// (the logon entry) is this program's own text in code page 1251.
bool SharedWithAnsiModules(const std::string& key) {
    constexpr std::string_view kVendorKey = "SOFTWARE\\Tellarin";
    return key.size() >= kVendorKey.size() &&
           CompareStringOrdinal(Wide(key.substr(0, kVendorKey.size())).c_str(), -1,
                                Wide(kVendorKey).c_str(), -1, TRUE) == CSTR_EQUAL &&
           (key.size() == kVendorKey.size() || key[kVendorKey.size()] == '\\');
}

std::wstring AnsiToWide(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string WideToAnsi(const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                        nullptr, nullptr);
    return text;
}

class KeyHandle {
public:
    KeyHandle() = default;
    ~KeyHandle() {
        if (handle_ != nullptr) {
            RegCloseKey(handle_);
        }
    }
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;

    HKEY* out() { return &handle_; }
    HKEY get() const { return handle_; }

private:
    HKEY handle_ = nullptr;
};

// Opens an existing key; false when it is missing, any other failure throws.
bool OpenKey(Hive hive, const std::string& key, REGSAM access, KeyHandle& handle) {
    const LSTATUS status =
        RegOpenKeyExW(RootOf(hive), Wide(key).c_str(), 0, access | kView, handle.out());
    if (status == ERROR_FILE_NOT_FOUND) {
        return false;
    }
    if (status != ERROR_SUCCESS) {
        Fail(ReasonKind::RegistryOpenKey, {}, hive, key, status);
    }
    return true;
}

class Win32Registry final : public Registry {
public:
    bool keyExists(Hive hive, const std::string& key) override {
        KeyHandle handle;
        const LSTATUS status = RegOpenKeyExW(RootOf(hive), Wide(key).c_str(), 0,
                                             KEY_QUERY_VALUE | kView, handle.out());
        if (status == ERROR_ACCESS_DENIED) {
            return true;  // there, but closed to us
        }
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
            Fail(ReasonKind::RegistryOpenKey, {}, hive, key, status);
        }
        return status == ERROR_SUCCESS;
    }

    void createKey(Hive hive, const std::string& key) override {
        KeyHandle handle;
        const LSTATUS status =
            RegCreateKeyExW(RootOf(hive), Wide(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_QUERY_VALUE | kView, nullptr, handle.out(), nullptr);
        if (status != ERROR_SUCCESS) {
            Fail(ReasonKind::RegistryCreateKey, {}, hive, key, status);
        }
    }

    std::optional<std::string> readString(Hive hive, const std::string& key,
                                          const std::string& name) override {
        KeyHandle handle;
        if (!OpenKey(hive, key, KEY_QUERY_VALUE, handle)) {
            return std::nullopt;
        }
        const std::wstring wideName = Wide(name);
        std::vector<BYTE> data(256);
        for (;;) {
            DWORD type = 0;
            DWORD size = static_cast<DWORD>(data.size());
            const LSTATUS status = RegQueryValueExW(handle.get(), wideName.c_str(), nullptr, &type,
                                                    data.data(), &size);
            if (status == ERROR_FILE_NOT_FOUND) {
                return std::nullopt;
            }
            if (status == ERROR_MORE_DATA) {
                // The value may grow again before the next try; loop until it fits.
                data.resize(static_cast<std::size_t>(size) + sizeof(wchar_t));
                continue;
            }
            if (status != ERROR_SUCCESS) {
                Fail(ReasonKind::RegistryReadValue, {name}, hive, key, status);
            }
            // An unexpanded string is still text; anything else is not ours to read.
            if (type != REG_SZ && type != REG_EXPAND_SZ) {
                throw RegistryError(
                    Reason{ReasonKind::RegistryNotString, {name, KeyName(hive, key)}});
            }
            std::wstring text(reinterpret_cast<const wchar_t*>(data.data()),
                              size / sizeof(wchar_t));
            // Stored strings usually, but not always, end with a terminator.
            if (const auto end = text.find(L'\0'); end != std::wstring::npos) {
                text.resize(end);
            }
            return SharedWithAnsiModules(key) ? WideToAnsi(text) : Narrow(text);
        }
    }

    void writeString(Hive hive, const std::string& key, const std::string& name,
                     const std::string& value) override {
        KeyHandle handle;
        if (!OpenKey(hive, key, KEY_SET_VALUE, handle)) {
            throw RegistryError(Reason{ReasonKind::RegistryNoKey, {KeyName(hive, key)}});
        }
        const std::wstring wideValue = SharedWithAnsiModules(key) ? AnsiToWide(value) : Wide(value);
        const auto bytes = static_cast<DWORD>((wideValue.size() + 1) * sizeof(wchar_t));
        const LSTATUS status =
            RegSetValueExW(handle.get(), Wide(name).c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(wideValue.c_str()), bytes);
        if (status != ERROR_SUCCESS) {
            Fail(ReasonKind::RegistryWriteValue, {name}, hive, key, status);
        }
    }

    bool deleteValue(Hive hive, const std::string& key, const std::string& name) override {
        KeyHandle handle;
        if (!OpenKey(hive, key, KEY_SET_VALUE, handle)) {
            return false;
        }
        const LSTATUS status = RegDeleteValueW(handle.get(), Wide(name).c_str());
        if (status == ERROR_FILE_NOT_FOUND) {
            return false;
        }
        if (status != ERROR_SUCCESS) {
            Fail(ReasonKind::RegistryDeleteValue, {name}, hive, key, status);
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<Registry> OpenSystemRegistry() {
    return std::make_unique<Win32Registry>();
}

}  // namespace quorvane::platform
