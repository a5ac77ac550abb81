/*
 * Exercises a registry kept in text files, one for each hive, by writing through one handle and
 * reading through the same handle, a later one or another process. Keys have to be created before
 * values can be written under them. Several tests go round the interface and touch the files
 * themselves, to plant damage, change access rights or leave behind what a dead writer would. Each
 * store lives in a temporary folder, so the machine's own settings are not touched.
 */
#include "platform/registry.h"

#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>

#include <gtest/gtest.h>

namespace quorvane::platform {
namespace {

constexpr Hive HKCU = Hive::CurrentUser;
constexpr Hive HKLM = Hive::LocalMachine;
const std::string kVendor = "SOFTWARE\\Tellarin";

// GoogleTest builds a new fixture for every test, so each begins with an empty folder. Calling
// open() again gives a second handle on the same files, which is how the tests stand in for a
// later run of a program.
class RegistryStoreTest : public testing::Test {
protected:
    std::unique_ptr<Registry> open() { return OpenRegistryStore(dir_ / "registry"); }
    std::filesystem::path hiveFile() const { return dir_ / "registry" / "HKEY_CURRENT_USER.txt"; }

    // A member, so it goes only after the registries held as locals in a test's body.
    test::TempDir dir_;
};

TEST_F(RegistryStoreTest, AnyBytesRoundTripThroughTheFile) {
    // All 256 byte values, the zero byte included, so neither side may treat a value as a C string
    // or as text in some encoding.
    std::string allBytes;
    for (int byte = 0; byte < 256; ++byte) {
        allBytes += static_cast<char>(byte);
    }
    // The key's name holds the characters the file itself uses for its marks: brackets, the equals
    // sign and the percent sign.
    const std::string key = kVendor + "\\\xCF\xF0\xEE\xE5\xEA\xF2 [1]=%";
    // Names get the same treatment as values. The empty name is a value in its own right, and
    // "a=b%20c" must come back as written, not split at the equals sign or decoded to a space.
    const std::pair<std::string, std::string> values[] = {
        {"RankDone", "1"},
        {"", "default value"},
        {"Empty", ""},
        {"[Looks like a key]", "x"},
        {"a=b%20c", "=%41\\\r\n"},
        {"Lines", "one\r\ntwo\nthree\r"},
        {"\xC8\xEC\xFF", "\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5"},
        {"All", allBytes},
    };
    {
        // The first handle is gone before the store is opened again, so the values can come only
        // from the file.
        const auto registry = open();
        registry->createKey(HKCU, key);
        for (const auto& [name, value] : values) {
            registry->writeString(HKCU, key, name, value);
        }
    }
    const auto reopened = open();
    for (const auto& [name, value] : values) {
        EXPECT_EQ(reopened->readString(HKCU, key, name), value) << name;
    }
    EXPECT_FALSE(reopened->readString(HKLM, key, "RankDone").has_value());
}

TEST_F(RegistryStoreTest, KeysAndNamesIgnoreTheCaseOfAsciiLetters) {
    const auto registry = open();
    registry->createKey(HKCU, kVendor);
    registry->writeString(HKCU, kVendor, "RankDone", "1");
    // Spelt differently, this must replace the value written above and not add a second beside it;
    // the read that follows finds "0".
    registry->writeString(HKCU, "software\\TELLARIN", "RANKDONE", "0");
    EXPECT_EQ(registry->readString(HKCU, "Software\\Tellarin", "rankdone"), "0");
    EXPECT_TRUE(registry->deleteValue(HKCU, kVendor, "rAnKdOnE"));
    EXPECT_FALSE(registry->readString(HKCU, kVendor, "RankDone").has_value());
    // Only ASCII letters fold: Cyrillic upper and lower case stay apart.
    registry->writeString(HKCU, kVendor, "\xC0", "upper");
    // C0 and E0 are the capital and small form of one letter in code page 1251, and they differ by
    // 20 hex just as ASCII letters do. Folding by that bit alone would wrongly join them.
    EXPECT_FALSE(registry->readString(HKCU, kVendor, "\xE0").has_value());
}

TEST_F(RegistryStoreTest, KeysAreOpenedOrCreated) {
    const auto registry = open();
    EXPECT_FALSE(registry->keyExists(HKCU, kVendor));
    // Writing does not create the key and throws, while deleting from a missing key only answers
    // false, the same answer as for a missing value in a key that exists.
    EXPECT_THROW(registry->writeString(HKCU, kVendor, "RankDone", "1"), RegistryError);
    EXPECT_FALSE(registry->deleteValue(HKCU, kVendor, "RankDone"));

    // One call makes the whole path, so the parents checked below exist without being asked for.
    registry->createKey(HKCU, kVendor + "\\Tellarin3");
    EXPECT_TRUE(registry->keyExists(HKCU, "SOFTWARE"));
    EXPECT_TRUE(registry->keyExists(HKCU, kVendor));
    EXPECT_TRUE(registry->keyExists(HKCU, kVendor + "\\Tellarin3"));
    EXPECT_FALSE(registry->keyExists(HKLM, kVendor));
    EXPECT_FALSE(registry->deleteValue(HKCU, kVendor, "RankDone"));
}

// The text has to be a number from its first character to its last; a leading space or a trailing
// letter makes it 0. A result of 0 therefore does not tell a stored zero from a missing or
// malformed value. The twelve-digit case needs more than 32 bits.
TEST_F(RegistryStoreTest, ReadRegistryIntegerReadsWholeNumbersOnly) {
    const auto registry = open();
    registry->createKey(HKCU, kVendor);
    const std::pair<const char*, long long> cases[] = {
        {"1", 1}, {"0", 0},   {"-5", -5}, {"123456789012", 123456789012LL},
        {"", 0},  {"12x", 0}, {" 7", 0},  {"yes", 0},
    };
    for (const auto& [text, number] : cases) {
        registry->writeString(HKCU, kVendor, "Value", text);
        EXPECT_EQ(ReadRegistryInteger(*registry, HKCU, kVendor, "Value"), number) << text;
    }
    EXPECT_EQ(ReadRegistryInteger(*registry, HKCU, kVendor, "Missing"), 0);
}

TEST_F(RegistryStoreTest, ADamagedFileIsReportedAndNotOverwritten) {
    // Each text breaks one rule of the format. The third lacks only its final newline, which is
    // how a file cut short is recognised, and the last repeats a value because A and a are the
    // same name.
    const char* damaged[] = {
        "",                                             // empty
        "garbage\n",                                    // not a store
        "QUORVANE REGISTRY 1\n[SOFTWARE]\nA=1",         // cut short
        "QUORVANE REGISTRY 1\n[SOFTWARE]\nA=%4\n",      // broken escape
        "QUORVANE REGISTRY 1\nA=1\n[SOFTWARE]\n",       // value outside a key
        "QUORVANE REGISTRY 1\n[SOFTWARE]\njunk\n",      // neither key nor value
        "QUORVANE REGISTRY 1\n[SOFTWARE\n",             // unfinished key
        "QUORVANE REGISTRY 1\n[SOFTWARE]\nA=1\na=2\n",  // a value twice
    };
    // Opened before the damage is done and used throughout, so the store has to look at the file
    // again for each call and may not answer from what it read earlier.
    const auto registry = open();
    registry->createKey(HKCU, "SOFTWARE");
    for (const char* content : damaged) {
        test::WriteBytes(hiveFile(), content);
        try {
            registry->readString(HKCU, "SOFTWARE", "A");
            ADD_FAILURE() << "no error for: " << content;
        } catch (const RegistryError& error) {
            // The message has to name the file, so that a user can find the one to repair.
            EXPECT_NE(std::string(error.what()).find(hiveFile().string()), std::string::npos)
                << error.what();
        }
        EXPECT_THROW(registry->writeString(HKCU, "SOFTWARE", "A", "new"), RegistryError);
        // The new key has nothing to do with the damaged part, yet it is refused too: rewriting
        // the file would lose whatever could not be read.
        EXPECT_THROW(registry->createKey(HKCU, "Other"), RegistryError);
        EXPECT_EQ(test::ReadBytes(hiveFile()), content);
    }
    // The other hive is a file of its own and still works.
    registry->createKey(HKLM, kVendor);
    registry->writeString(HKLM, kVendor, "CurrentUpdate", "42");
    EXPECT_EQ(registry->readString(HKLM, kVendor, "CurrentUpdate"), "42");
}

// The user's hive holds scrambled credentials: the owner's alone when new,
// and a hive keeps whatever rights it was given.
TEST_F(RegistryStoreTest, AHiveFileIsTheOwnersAloneWhenNewAndKeepsItsRights) {
#ifdef _WIN32
    GTEST_SKIP() << "a file takes its folder's rights on Windows";
#else
    namespace fs = std::filesystem;
    auto registry = open();
    registry->createKey(HKCU, kVendor);
    registry->writeString(HKCU, kVendor, "a", "1");
    // Mode 0600. The mask leaves the set-id and sticky bits out of the comparison.
    EXPECT_EQ(fs::status(hiveFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(hiveFile(), shared);
    // The rights are now 0640, and a write that puts a new file in place of the old one has to
    // carry them over.
    registry->writeString(HKCU, kVendor, "a", "2");
    EXPECT_EQ(registry->readString(HKCU, kVendor, "a"), "2");
    EXPECT_EQ(fs::status(hiveFile()).permissions() & fs::perms::all, shared);
#endif
}

TEST_F(RegistryStoreTest, AWriteClearsTemporariesOfWritersThatDied) {
    const auto registry = open();
    registry->createKey(HKCU, kVendor);
    const std::filesystem::path folder = dir_ / "registry";
    // The store's lock is held while a temporary lives, so even a fresh one
    // found under the lock is dead.
    for (const char* name : {"HKEY_CURRENT_USER.txt.a1B2c3", "HKEY_LOCAL_MACHINE.txt.zzzzzz"}) {
        test::WriteBytes(folder / name, "QUORVANE REGISTRY 1\n");
    }
    // The two leftovers above end in six characters after the hive's file name and this one in
    // seven, so it must be kept as a file of the user's. The clearing also reaches across hives: a
    // write to one removes the leftover of the other.
    test::WriteBytes(folder / "HKEY_CURRENT_USER.txt.backup1", "the user's");
    registry->writeString(HKCU, kVendor, "LastFinished", "1");
    EXPECT_FALSE(std::filesystem::exists(folder / "HKEY_CURRENT_USER.txt.a1B2c3"));
    EXPECT_FALSE(std::filesystem::exists(folder / "HKEY_LOCAL_MACHINE.txt.zzzzzz"));
    EXPECT_TRUE(std::filesystem::exists(folder / "HKEY_CURRENT_USER.txt.backup1"));
    EXPECT_EQ(registry->readString(HKCU, kVendor, "LastFinished"), "1");
}

// Every write syncs the file to disk; on a memory file system that costs
// nothing, and the test is about the lock, not the disk.
std::filesystem::path FastStoreFolder(const test::TempDir& fallback) {
    // The form with an error code answers false where /dev/shm does not exist, instead of
    // throwing. The temporary folder's own name keeps the path apart from other runs, but the
    // result then lies outside that folder, so the caller has to remove it.
    std::error_code ignored;
    if (std::filesystem::is_directory("/dev/shm", ignored)) {
        return std::filesystem::path("/dev/shm") / fallback.path().filename();
    }
    return fallback / "registry";
}

TEST_F(RegistryStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kWrites = 1000;
    const std::filesystem::path folder = FastStoreFolder(dir_);
    // Removes the folder on every way out of the parent, also when an ASSERT returns early.
    struct Cleanup {
        std::filesystem::path folder;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } cleanup{folder};
    auto open = [&] { return OpenRegistryStore(folder); };
    // Created before the fork, so both children find the key and do nothing but write.
    open()->createKey(HKCU, kVendor);
    pid_t children[2] = {};
    for (int child = 0; child < 2; ++child) {
        children[child] = ::fork();
        ASSERT_GE(children[child], 0);
        // The child must not return into GoogleTest, or the rest of the tests would run twice. It
        // leaves through _exit, which runs no destructors, so the folder stays for the parent, and
        // it reports only by its code: 0 for success, 1 for an exception.
        if (children[child] == 0) {
            int code = 0;
            try {
                // Opened after the fork, so each process has a handle of its own and they meet
                // only at the files.
                const auto registry = open();
                const std::string prefix = child == 0 ? "Scheduler" : "Module";
                for (int i = 0; i < kWrites; ++i) {
                    registry->writeString(HKCU, kVendor, prefix + std::to_string(i),
                                          std::to_string(i * 7));
                    // The same value again and again, too: the last write wins.
                    registry->writeString(HKCU, kVendor, prefix + "Counter", std::to_string(i));
                }
            } catch (...) {
                code = 1;
            }
            ::_exit(code);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto registry = open();
    for (const std::string prefix : {"Scheduler", "Module"}) {
        for (int i = 0; i < kWrites; ++i) {
            // The prefixes keep the two writers' names apart, so a missing one means that one
            // process overwrote the other's work. Each value is tied to its name: Module999 must
            // hold 6993.
            ASSERT_EQ(registry->readString(HKCU, kVendor, prefix + std::to_string(i)),
                      std::to_string(i * 7))
                << prefix << i;
        }
        EXPECT_EQ(registry->readString(HKCU, kVendor, prefix + "Counter"),
                  std::to_string(kWrites - 1));
    }
}

TEST(SystemRegistry, UsesTheFolderOfTheEnvironment) {
    test::TempDir dir;
    // Set before the registry is opened. The variable names the store's folder itself, so the
    // hive's file is expected directly in it.
    const test::EnvGuard env("QUORVANE_REGISTRY_DIR", dir.str());
    const auto registry = OpenSystemRegistry();
    registry->createKey(Hive::LocalMachine, kVendor);
    EXPECT_TRUE(std::filesystem::exists(dir / "HKEY_LOCAL_MACHINE.txt"));
}

}  // namespace
}  // namespace quorvane::platform
