/*
 * Checks the object from OpenSystemRegistry against the real Windows registry. The fixture gives
 * each test a key name of its own, clears that key in both hives and both views before and after,
 * and offers helpers that call Win32 directly. Most tests cross the two paths, writing through one
 * and reading through the other, so that a conversion error which cancels out in a plain write and
 * read still shows. createKey has to come before any write that should succeed, since writeString
 * is expected to throw when the key is missing.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/registry.h"
#include "shared/codepage1251.h"

namespace quorvane::platform {
namespace {

// Every test works in a key of its own below SOFTWARE\Tellarin, removed
// afterwards, so the values the suite's modules keep there are never touched.
class RegistryWinTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps two runs at the same time apart, the test name keeps the tests of
        // one run apart: process 4711 gets "QuorvaneTest-4711-CurrentUserStringsRoundTrip".
        leaf_ = std::string("QuorvaneTest-") + std::to_string(GetCurrentProcessId()) + "-" +
                info->name();
        key_ = "SOFTWARE\\Tellarin\\" + leaf_;
        // Windows reuses process ids, so a run that died before TearDown can have left a key of
        // this very name. Its values would upset the tests that start from a missing key.
        RemoveTestKey(HKEY_CURRENT_USER);
        RemoveTestKey(HKEY_LOCAL_MACHINE);
    }
    void TearDown() override {
        RemoveTestKey(HKEY_CURRENT_USER);
        RemoveTestKey(HKEY_LOCAL_MACHINE);
    }

    void RemoveTestKey(HKEY root) {
        // On 64-bit Windows the two views of HKEY_LOCAL_MACHINE\SOFTWARE are separate trees, so a
        // key made in one is not reached through the other. For the current user both views share
        // one tree, and the second pass finds nothing left.
        for (const REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            HKEY parent = nullptr;
            // Full access to the local machine hive is refused to an ordinary user, and the parent
            // key may not exist at all. Either way the cleanup passes on without failing the test.
            if (RegOpenKeyExW(root, L"SOFTWARE\\Tellarin", 0, KEY_ALL_ACCESS | view, &parent) ==
                ERROR_SUCCESS) {
                // Takes the subkeys along, which the nested key of
                // MissingKeyIsCreatedOnlyWhenAsked needs. Only leaf_ is named, so its neighbours
                // under the parent stay.
                RegDeleteTreeW(parent, Wide(leaf_).c_str());
                RegCloseKey(parent);
            }
        }
    }

    // Converts by code page 1251 and not by the system's ANSI page, so a name means the same on
    // every machine. Copying unit by unit is enough because wchar_t holds one UTF-16 unit on
    // Windows.
    static std::wstring Wide(const std::string& cp1251) {
        const std::u16string text = Cp1251ToUtf16(cp1251);
        return {text.begin(), text.end()};
    }

    // Opens the test key (or a subkey) directly, in the given view.
    static HKEY OpenRaw(HKEY root, const std::string& key, REGSAM view) {
        // The caller owns the handle and closes it with RegCloseKey. Every failure, a missing key
        // included, comes back as nullptr.
        HKEY handle = nullptr;
        if (RegOpenKeyExW(root, Wide(key).c_str(), 0, KEY_ALL_ACCESS | view, &handle) !=
            ERROR_SUCCESS) {
            return nullptr;
        }
        return handle;
    }

    // Stores the bytes with the type and size exactly as given, for values that writeString would
    // not produce. The size counts bytes, and a terminating NUL is stored only if the caller
    // counts it in. The key must exist already. The return type is void because the ASSERT macros
    // need it.
    void SetRaw(const std::string& name, DWORD type, const void* data, DWORD size) {
        HKEY handle = OpenRaw(HKEY_CURRENT_USER, key_, KEY_WOW64_32KEY);
        ASSERT_NE(handle, nullptr);
        ASSERT_EQ(RegSetValueExW(handle, Wide(name).c_str(), 0, type,
                                 static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
        RegCloseKey(handle);
    }

    std::unique_ptr<Registry> registry_ = OpenSystemRegistry();
    std::string leaf_;
    std::string key_;
};

// The modules keep their values with the ANSI calls: each side sees the
// other's bytes exactly, whatever the system's ANSI code page (scrambled
// texts use every byte but NUL).
TEST_F(RegistryWinTest, VendorValuesRoundTripByteForByteWithTheAnsiModules) {
    registry_->createKey(Hive::CurrentUser, key_);
    std::string value;
    for (int byte = 0x20; byte < 0x100; ++byte) {
        // Bytes the code page leaves undefined cannot pass through UTF-16.
        const char ch = static_cast<char>(byte);
        // With no output buffer the call only reports the length, and MB_ERR_INVALID_CHARS turns
        // an undefined byte into a result of 0.
        const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &ch, 1, nullptr, 0);
        // A lead byte of a double-byte code page would merge with the byte after it in the joined
        // text, so it is left out.
        if (length == 1 && !IsDBCSLeadByte(static_cast<BYTE>(byte))) {
            value += ch;
        }
    }
    // 224 bytes are tried, 0x20 to 0xFF, so at most 23 may drop out. With more gaps the test stops
    // here instead of passing on a thin sample.
    ASSERT_GT(value.size(), 200u);
    registry_->writeString(Hive::CurrentUser, key_, "ServiceKey", value);

    HKEY raw = OpenRaw(HKEY_CURRENT_USER, key_, KEY_WOW64_32KEY);
    ASSERT_NE(raw, nullptr);
    std::string data(1024, '\0');
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(data.size());
    ASSERT_EQ(RegQueryValueExA(raw, "ServiceKey", nullptr, &type,
                               reinterpret_cast<BYTE*>(data.data()), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // c_str() ends the comparison at the first NUL of the 1024-byte buffer. Nothing is cut off, as
    // the value itself starts from byte 0x20 and holds no NUL.
    EXPECT_EQ(data.c_str(), value);

    // The opposite direction uses a different text and value name, so the first value cannot be
    // mistaken for it.
    const std::string reversed(value.rbegin(), value.rend());
    ASSERT_EQ(RegSetValueExA(raw, "LastFinished", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(reversed.c_str()),
                             static_cast<DWORD>(reversed.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(raw);
    EXPECT_EQ(registry_->readString(Hive::CurrentUser, key_, "LastFinished"), reversed);
}

// Values of other keys (the logon entry) are this program's own text.
TEST_F(RegistryWinTest, OtherKeysKeepCodePage1251Text) {
    // This key lies beside SOFTWARE\Tellarin, not below it, so RemoveTestKey does not reach it and
    // the test needs its own cleanup.
    const std::string key = "SOFTWARE\\" + leaf_;
    struct Removed {
        std::wstring key;
        // Being a destructor, it also runs when a failed ASSERT returns from the test early.
        ~Removed() { RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str()); }
    } removed{Wide(key)};
    registry_->createKey(Hive::CurrentUser, key);
    const std::string name = "\xC8\xEC\xFF";                              // "Имя"
    const std::string value = "\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5 \xB9 1";  // "Значение № 1"
    registry_->writeString(Hive::CurrentUser, key, name, value);

    HKEY raw = OpenRaw(HKEY_CURRENT_USER, key, KEY_WOW64_32KEY);
    ASSERT_NE(raw, nullptr);
    wchar_t data[64] = {};
    DWORD type = 0;
    DWORD size = sizeof(data);
    // The name is spelled in UTF-16 here, so the value is found only if writeString converted the
    // name by code page 1251 too, not just the text.
    ASSERT_EQ(RegQueryValueExW(raw, L"\u0418\u043C\u044F", nullptr, &type,
                               reinterpret_cast<BYTE*>(data), &size),
              ERROR_SUCCESS);
    RegCloseKey(raw);
    // Byte 0xB9 has to arrive as U+2116. Code page 1252 would make it a superscript one.
    EXPECT_EQ(std::wstring(data), L"\u0417\u043D\u0430\u0447\u0435\u043D\u0438\u0435 \u2116 1");
    EXPECT_EQ(registry_->readString(Hive::CurrentUser, key, name), value);
}

TEST_F(RegistryWinTest, CurrentUserStringsRoundTrip) {
    registry_->createKey(Hive::CurrentUser, key_);
    registry_->writeString(Hive::CurrentUser, key_, "RankDone", "1");

    // Names compare as the registry compares them.
    EXPECT_EQ(registry_->readString(Hive::CurrentUser, key_, "rankdone"), "1");
    EXPECT_EQ(ReadRegistryInteger(*registry_, Hive::CurrentUser, key_, "RANKDONE"), 1);

    registry_->writeString(Hive::CurrentUser, key_, "RankDone", "0");
    EXPECT_EQ(registry_->readString(Hive::CurrentUser, key_, "RankDone"), "0");
    // The result tells whether there was a value to delete, hence true and then false. Afterwards
    // the read gives nullopt, which keeps a missing value apart from an empty one.
    EXPECT_TRUE(registry_->deleteValue(Hive::CurrentUser, key_, "RankDone"));
    EXPECT_FALSE(registry_->deleteValue(Hive::CurrentUser, key_, "RankDone"));
    EXPECT_EQ(registry_->readString(Hive::CurrentUser, key_, "RankDone"), std::nullopt);
}

TEST_F(RegistryWinTest, ValuesOtherProgramsWroteAreReadAsTheyStand) {
    registry_->createKey(Hive::CurrentUser, key_);
    // Without the terminating NUL, as some writers store strings.
    const std::wstring bare = L"1439";
    // Four characters make 8 bytes with no NUL among them, so the reader has to go by the stored
    // size to get "1439".
    SetRaw("LastFinished", REG_SZ, bare.data(), static_cast<DWORD>(bare.size() * sizeof(wchar_t)));
    const std::wstring empty;
    // Two bytes, the NUL alone: a value that exists and is empty, expected as "" and not as
    // nullopt.
    SetRaw("Empty", REG_SZ, empty.c_str(), sizeof(wchar_t));
    const std::wstring expand = L"%TEMP%\\x";
    // The variable is expected back unexpanded, just as it was stored.
    SetRaw("Expand", REG_EXPAND_SZ, expand.c_str(),
           static_cast<DWORD>((expand.size() + 1) * sizeof(wchar_t)));
    // Longer than the first buffer the reader tries.
    const std::wstring long_(3000, L'\u0436');
    SetRaw("Long", REG_SZ, long_.c_str(), static_cast<DWORD>((long_.size() + 1) * sizeof(wchar_t)));

    EXPECT_EQ(registry_->readString(Hive::CurrentUser, key_, "LastFinished"), "1439");
    EXPECT_EQ(ReadRegistryInteger(*registry_, Hive::CurrentUser, key_, "LastFinished"), 1439);
    EXPECT_EQ(registry_->readString(Hive::CurrentUser, key_, "Empty"), "");
    EXPECT_EQ(registry_->readString(Hive::CurrentUser, key_, "Expand"), "%TEMP%\\x");
    // Read as the ANSI modules read it.
    std::string ansiLong(8000, '\0');
    ansiLong.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_ACP, 0, long_.data(), static_cast<int>(long_.size()),
                            ansiLong.data(), static_cast<int>(ansiLong.size()), nullptr, nullptr)));
    EXPECT_EQ(registry_->readString(Hive::CurrentUser, key_, "Long"), ansiLong);
}

TEST_F(RegistryWinTest, ValuesThatAreNotStringsAreErrors) {
    registry_->createKey(Hive::CurrentUser, key_);
    const DWORD number = 1;
    SetRaw("RankDone", REG_DWORD, &number, sizeof(number));
    // These bytes would pass for the ANSI text "1", so the error has to come from the value's type
    // and not from its content.
    const BYTE bytes[] = {'1', 0};
    SetRaw("LinkDone", REG_BINARY, bytes, sizeof(bytes));

    EXPECT_THROW(registry_->readString(Hive::CurrentUser, key_, "RankDone"), RegistryError);
    EXPECT_THROW(registry_->readString(Hive::CurrentUser, key_, "LinkDone"), RegistryError);
}

TEST_F(RegistryWinTest, MissingKeyIsCreatedOnlyWhenAsked) {
    // Two levels below key_ are missing, so one createKey call has to make the whole chain, key_
    // included.
    const std::string nested = key_ + "\\Tellarin3\\Deeper";
    EXPECT_FALSE(registry_->keyExists(Hive::CurrentUser, key_));
    EXPECT_EQ(registry_->readString(Hive::CurrentUser, nested, "ServiceKey"), std::nullopt);
    // A missing value reads as the integer 0, whereas readString tells it apart with nullopt.
    EXPECT_EQ(ReadRegistryInteger(*registry_, Hive::CurrentUser, key_, "RankDone"), 0);
    EXPECT_FALSE(registry_->deleteValue(Hive::CurrentUser, nested, "ServiceKey"));
    EXPECT_THROW(registry_->writeString(Hive::CurrentUser, nested, "ServiceKey", "x"),
                 RegistryError);
    // Reading, deleting and a refused write leave no key behind.
    EXPECT_FALSE(registry_->keyExists(Hive::CurrentUser, key_));

    registry_->createKey(Hive::CurrentUser, nested);
    EXPECT_TRUE(registry_->keyExists(Hive::CurrentUser, key_));
    EXPECT_TRUE(registry_->keyExists(Hive::CurrentUser, nested));
    registry_->writeString(Hive::CurrentUser, nested, "ServiceKey", "abc");

    // Creating an existing key keeps its values.
    registry_->createKey(Hive::CurrentUser, nested);
    EXPECT_EQ(registry_->readString(Hive::CurrentUser, nested, "ServiceKey"), "abc");
}

TEST_F(RegistryWinTest, LocalMachineGoesThroughThe32BitView) {
    try {
        registry_->createKey(Hive::LocalMachine, key_);
    } catch (const RegistryError& error) {
        // Creating the key usually takes administrator rights. Without them the test counts as
        // skipped, not failed.
        GTEST_SKIP() << "HKEY_LOCAL_MACHINE is closed to this user: " << error.what();
    }
    registry_->writeString(Hive::LocalMachine, key_, "CurrentUpdate", "20070115");
    EXPECT_EQ(registry_->readString(Hive::LocalMachine, key_, "CurrentUpdate"), "20070115");

    // A 32-bit module finds it; the 64-bit view of the same path does not.
    HKEY view32 = OpenRaw(HKEY_LOCAL_MACHINE, key_, KEY_WOW64_32KEY);
    ASSERT_NE(view32, nullptr);
    EXPECT_EQ(RegQueryValueExW(view32, L"CurrentUpdate", nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(view32);
    HKEY view64 = OpenRaw(HKEY_LOCAL_MACHINE, key_, KEY_WOW64_64KEY);
    // A null handle is a good result too: the key is then absent from the 64-bit view altogether.
    if (view64 != nullptr) {
        EXPECT_NE(RegQueryValueExW(view64, L"CurrentUpdate", nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(view64);
    }
}

}  // namespace
}  // namespace quorvane::platform
