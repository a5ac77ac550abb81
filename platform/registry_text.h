#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text form of one hive of the POSIX registry store, kept apart from
// the file handling so it can be checked on its own.
//
//   QUORVANE REGISTRY 1
//   [SOFTWARE\Tellarin]
//   RankDone=1
//   LastFinished=13.12.2026 10:02:11
//
// The first line names the format. A line "[path]" starts a key, written
// with backslashes as on Windows; each "name=value" line below it is one
// string value of that key. Every line ends with LF, so a file cut short is
// recognised. Bytes are code page 1251 and stored as they are, except that
// "%" and the control bytes (0x00-0x1F, 0x7F) are written as "%XX" (two
// upper-case hex digits) everywhere, and so are "=" and "[" in value names;
// any byte therefore round-trips. Blank lines are ignored.
namespace quorvane::platform {

struct RegistryValue {
    std::string name;
    std::string data;
};

struct RegistryKey {
    std::string path;  // without leading, trailing or doubled backslashes
    std::vector<RegistryValue> values;
};

// Names compare without regard to the case of ASCII letters; the spelling
// first written is kept.
class RegistryHiveData {
public:
    const std::vector<RegistryKey>& keys() const { return keys_; }

    RegistryKey* findKey(std::string_view path);
    const RegistryKey* findKey(std::string_view path) const;
    // Adds the key and each missing parent; true when something was added.
    bool createKey(std::string_view path);

    static const RegistryValue* findValue(const RegistryKey& key, std::string_view name);
    static RegistryValue* findValue(RegistryKey& key, std::string_view name);

private:
    std::vector<RegistryKey> keys_;
};

// "SOFTWARE\\\\Tellarin\\" -> "SOFTWARE\\Tellarin".
std::string NormalizeKeyPath(std::string_view path);
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

std::string FormatRegistryHive(const RegistryHiveData& hive);
// Throws std::invalid_argument saying which line is wrong and why.
RegistryHiveData ParseRegistryHive(std::string_view text);

}  // namespace quorvane::platform
