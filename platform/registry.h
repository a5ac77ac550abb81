#pragma once

#include "shared/reason.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// String values under keys of the two hives the suite uses. Key paths are
// written as on Windows, with backslashes ("SOFTWARE\\Tellarin"); key and
// value names compare without regard to the case of ASCII letters, as the
// Windows registry does. Names and values are code page 1251 text.
namespace quorvane::platform {

enum class Hive { CurrentUser, LocalMachine };

class RegistryError : public ReasonedError {
public:
    using ReasonedError::ReasonedError;
};

class Registry {
public:
    virtual ~Registry() = default;

    virtual bool keyExists(Hive hive, const std::string& key) = 0;
    // Creates the key and any missing parents; an existing key is left alone.
    virtual void createKey(Hive hive, const std::string& key) = 0;
    // nullopt when the key or the value is missing. A value that is not a
    // string throws RegistryError.
    virtual std::optional<std::string> readString(Hive hive, const std::string& key,
                                                  const std::string& name) = 0;
    // The key must exist (opened, not created): a missing key throws
    // RegistryError, as does a refused write.
    virtual void writeString(Hive hive, const std::string& key, const std::string& name,
                             const std::string& value) = 0;
    // False when the key or the value was missing.
    virtual bool deleteValue(Hive hive, const std::string& key, const std::string& name) = 0;
};

// The machine's registry: the Win32 registry (32-bit view) on Windows; on
// POSIX the store in QUORVANE_REGISTRY_DIR (default
// $XDG_CONFIG_HOME/quorvane/registry, else ~/.config/quorvane/registry).
std::unique_ptr<Registry> OpenSystemRegistry();

#ifndef _WIN32
// The POSIX store in a given folder: one text file per hive, written whole
// and replaced atomically under an advisory lock.
std::unique_ptr<Registry> OpenRegistryStore(const std::filesystem::path& folder);
#endif

// A string value holding a decimal integer; a missing value or one whose
// text is not a whole number reads as 0.
long long ReadRegistryInteger(Registry& registry, Hive hive, const std::string& key,
                              const std::string& name);

}  // namespace quorvane::platform
