/*
 * Stands in for the Windows registry with a set of keys and a map of values held in memory. Every
 * access folds ASCII case and puts the hive in front, so both containers use the same form of a
 * key.
 */
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include "support/test_registry.h"

namespace quorvane::test {
namespace {

using platform::Hive;

class MemoryRegistry final : public platform::Registry {
public:
    bool keyExists(Hive hive, const std::string& key) override {
        return keys_.count(Key(hive, key)) > 0;
    }
    void createKey(Hive hive, const std::string& key) override {
        // Parents too, as the registry creates them.
        for (std::size_t end = key.find('\\'); end != std::string::npos;
             end = key.find('\\', end + 1)) {
            keys_.insert(Key(hive, key.substr(0, end)));
        }
        keys_.insert(Key(hive, key));
    }
    std::optional<std::string> readString(Hive hive, const std::string& key,
                                          const std::string& name) override {
        // Two backslashes part key and name: value "Path" of "Software\App" under CurrentUser is
        // stored as "HKCU\software\app\\path". A missing key and a missing value both give
        // nullopt.
        const auto found = values_.find(Key(hive, key) + "\\\\" + Fold(name));
        if (found == values_.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    void writeString(Hive hive, const std::string& key, const std::string& name,
                     const std::string& value) override {
        // Values are written only into existing keys, so callers must use createKey first.
        if (!keyExists(hive, key)) {
            throw platform::RegistryError("Cannot open registry key " + key);
        }
        values_[Key(hive, key) + "\\\\" + Fold(name)] = value;
    }
    bool deleteValue(Hive hive, const std::string& key, const std::string& name) override {
        return values_.erase(Key(hive, key) + "\\\\" + Fold(name)) > 0;
    }

private:
    static std::string Fold(std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) {
            // Bytes from 0x80 up stay unchanged, so UTF-8 sequences are not damaged; unsigned char
            // keeps the argument of tolower in range.
            return static_cast<char>(ch < 0x80 ? std::tolower(ch) : ch);
        });
        return text;
    }
    static std::string Key(Hive hive, const std::string& key) {
        return (hive == Hive::CurrentUser ? "HKCU\\" : "HKLM\\") + Fold(key);
    }

    std::set<std::string> keys_;
    std::map<std::string, std::string> values_;
};

}  // namespace

// The folder is not used: each call returns a new, empty registry that shares nothing with earlier
// ones.
std::unique_ptr<platform::Registry> OpenTestRegistry(const std::filesystem::path&) {
    return std::make_unique<MemoryRegistry>();
}

}  // namespace quorvane::test
