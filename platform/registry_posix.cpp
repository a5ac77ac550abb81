#include "platform/registry.h"

#include "platform/posix_descriptor.h"
#include "platform/registry_text.h"
#include "shared/atomic_file.h"
#include "shared/codepage1251.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

std::string Quoted(const fs::path& path) {
    return "\"" + FromOsPath(path) + "\"";
}

// An exclusive advisory lock on the store's lock file, held across a whole
// read-modify-write so that concurrent writers never lose each other's
// values. Readers need no lock: a hive file is only ever replaced whole.
class StoreLock {
public:
    explicit StoreLock(const fs::path& lockFile)
        : fd_(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (fd_.get() < 0) {
            throw RegistryError(
                Reason{ReasonKind::RegistryLockOpen, {Quoted(lockFile), ErrnoText(errno)}});
        }
        while (::flock(fd_.get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                throw RegistryError(
                    Reason{ReasonKind::RegistryLock, {Quoted(lockFile), ErrnoText(errno)}});
            }
        }
    }
    // Closing the descriptor releases the lock.

private:
    Descriptor fd_;
};

// In the order hiveFile() indexes them: 0 for the current user, 1 for the machine.
constexpr const char* kHiveFileNames[] = {"HKEY_CURRENT_USER.txt", "HKEY_LOCAL_MACHINE.txt"};
constexpr std::size_t kTemporarySuffixLength = 7;  // "." and mkstemp's six characters

// The names save() below gives its temporaries.
bool IsHiveTemporary(std::string_view name) {
    for (const std::string_view hive : kHiveFileNames) {
        // "HKEY_CURRENT_USER.txt" has 21 characters, so its temporaries have 28, with a "." at
        // index 21. The hive files themselves and registry.lock fail the length test and are never
        // removed as stale.
        if (name.size() == hive.size() + kTemporarySuffixLength && name.starts_with(hive) &&
            name[hive.size()] == '.') {
            return true;
        }
    }
    return false;
}

class RegistryStore final : public Registry {
public:
    explicit RegistryStore(fs::path folder) : folder_(std::move(folder)) {}

    bool keyExists(Hive hive, const std::string& key) override {
        // An empty path, or one of backslashes alone, means the hive's root, which exists even
        // before there is a file.
        if (NormalizeKeyPath(key).empty()) {
            return true;
        }
        return load(hive).findKey(key) != nullptr;
    }

    void createKey(Hive hive, const std::string& key) override {
        // RegistryHiveData::createKey() returns false when the key and its parents were all there,
        // and the file is then not rewritten.
        modify(hive, [&](RegistryHiveData& data) { return data.createKey(key); });
    }

    std::optional<std::string> readString(Hive hive, const std::string& key,
                                          const std::string& name) override {
        // The pointers found below point into this local copy, so the text must be returned by
        // value.
        const RegistryHiveData data = load(hive);
        const RegistryKey* found = data.findKey(key);
        if (found == nullptr) {
            return std::nullopt;
        }
        const RegistryValue* value = RegistryHiveData::findValue(*found, name);
        if (value == nullptr) {
            return std::nullopt;
        }
        return value->data;
    }

    void writeString(Hive hive, const std::string& key, const std::string& name,
                     const std::string& value) override {
        modify(hive, [&](RegistryHiveData& data) {
            RegistryKey* found = data.findKey(key);
            if (found == nullptr) {
                throw RegistryError(
                    Reason{ReasonKind::RegistryNoKeyIn, {key, Quoted(hiveFile(hive))}});
            }
            if (RegistryValue* existing = RegistryHiveData::findValue(*found, name)) {
                if (existing->data == value) {
                    return false;
                }
                existing->data = value;
            } else {
                found->values.push_back(RegistryValue{name, value});
            }
            return true;
        });
    }

    bool deleteValue(Hive hive, const std::string& key, const std::string& name) override {
        // modify() returns nothing, so the callback reports through this variable.
        bool deleted = false;
        modify(hive, [&](RegistryHiveData& data) {
            RegistryKey* found = data.findKey(key);
            if (found == nullptr) {
                return false;
            }
            for (auto it = found->values.begin(); it != found->values.end(); ++it) {
                if (EqualsIgnoringAsciiCase(it->name, name)) {
                    // erase() invalidates the iterator, hence the return at once. No second match
                    // can follow, as names are unique within a key.
                    found->values.erase(it);
                    deleted = true;
                    return true;
                }
            }
            return false;
        });
        return deleted;
    }

private:
    fs::path hiveFile(Hive hive) const {
        return folder_ / kHiveFileNames[hive == Hive::CurrentUser ? 0 : 1];
    }

    // A missing file is an empty hive; a file that cannot be read or parsed
    // is an error, never an empty hive, so nothing is written over it.
    RegistryHiveData load(Hive hive) const {
        const fs::path file = hiveFile(hive);
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            const int error = errno;
            std::error_code ignored;
            if (error == ENOENT && !fs::exists(file, ignored)) {
                return {};
            }
            throw RegistryError(Reason{ReasonKind::RegistryRead, {Quoted(file), ErrnoText(error)}});
        }
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        if (in.bad()) {
            throw RegistryError(Reason{ReasonKind::RegistryReadPlain, {Quoted(file)}});
        }
        try {
            return ParseRegistryHive(text);
        } catch (const std::invalid_argument& damage) {
            throw RegistryError(Reason{ReasonKind::RegistryDamaged, {Quoted(file), damage.what()}});
        }
    }

    template <typename Change>
    void modify(Hive hive, Change change) {
        std::error_code error;
        fs::create_directories(folder_, error);
        if (error) {
            throw RegistryError(
                Reason{ReasonKind::RegistryFolder, {Quoted(folder_), error.message()}});
        }
        const StoreLock lock(folder_ / "registry.lock");
        // Every writer holds the lock while its temporary exists, so any
        // temporary seen now was left by a writer that died.
        RemoveStaleFiles(folder_, IsHiveTemporary, std::chrono::seconds(0));
        RegistryHiveData data = load(hive);
        if (change(data)) {
            save(hive, data);
        }
    }

    void save(Hive hive, const RegistryHiveData& data) const {
        const fs::path file = hiveFile(hive);
        std::string pattern = file.string() + ".XXXXXX";
        Descriptor out(::mkostemp(pattern.data(), O_CLOEXEC));
        if (out.get() < 0) {
            throw RegistryError(
                Reason{ReasonKind::RegistryWrite, {Quoted(file), ErrnoText(errno)}});
        }
        const fs::path temp = pattern;
        // A hive file keeps the rights it has. A new current user's hive
        // holds scrambled credentials: only its owner reads it. The machine
        // hive is for every user to read.
        mode_t mode = hive == Hive::CurrentUser ? 0600 : 0644;
        if (struct stat replaced {}; ::stat(file.c_str(), &replaced) == 0) {
            mode = replaced.st_mode & 07777;
        }
        ::fchmod(out.get(), mode);
        const bool written = WriteAll(out.get(), FormatRegistryHive(data)) &&
                             ::fsync(out.get()) == 0 && ::close(out.release()) == 0;
        const int writeError = errno;
        if (!written || ::rename(temp.c_str(), file.c_str()) != 0) {
            const int error = written ? errno : writeError;
            std::error_code ignored;
            fs::remove(temp, ignored);
            throw RegistryError(
                Reason{ReasonKind::RegistryWrite, {Quoted(file), ErrnoText(error)}});
        }
    }

    fs::path folder_;
};

fs::path DefaultStoreFolder() {
    if (const char* dir = std::getenv("QUORVANE_REGISTRY_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0') {
        return fs::path(config) / "quorvane" / "registry";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".config" / "quorvane" / "registry";
    }
    throw RegistryError(Reason{ReasonKind::RegistryNoFolder});
}

}  // namespace

std::unique_ptr<Registry> OpenRegistryStore(const std::filesystem::path& folder) {
    return std::make_unique<RegistryStore>(folder);
}

std::unique_ptr<Registry> OpenSystemRegistry() {
    return OpenRegistryStore(DefaultStoreFolder());
}

}  // namespace quorvane::platform
