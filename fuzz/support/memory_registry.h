/*
 * Keeps registry keys in a set and their values in a map, so registry code can run without
 * touching the machine's own. A key must be created before writeString accepts a value under it,
 * while reading or deleting something absent just reports that nothing was found.
 */
#pragma once

#include "platform/registry.h"

#include <map>
#include <set>
#include <string>

namespace quorvane::fuzz {

// String values in memory, one hive, names folded to ASCII lower case.
class MemoryRegistry : public platform::Registry {
public:
    bool keyExists(platform::Hive, const std::string& key) override {
        return keys_.count(Fold(key)) > 0;
    }
    // Adds this one path and not its parents, so keyExists stays false for a parent that was not
    // created itself.
    void createKey(platform::Hive, const std::string& key) override { keys_.insert(Fold(key)); }
    std::optional<std::string> readString(platform::Hive, const std::string& key,
                                          const std::string& name) override {
        // Key and name form one map key: "Soft\A" with "Name" is looked up as "soft\a\name".
        const auto found = values_.find(Fold(key) + '\\' + Fold(name));
        return found == values_.end() ? std::nullopt : std::optional(found->second);
    }
    void writeString(platform::Hive, const std::string& key, const std::string& name,
                     const std::string& value) override {
        if (keys_.count(Fold(key)) == 0) {
            throw platform::RegistryError("no such key");
        }
        values_[Fold(key) + '\\' + Fold(name)] = value;
    }
    bool deleteValue(platform::Hive, const std::string& key, const std::string& name) override {
        return values_.erase(Fold(key) + '\\' + Fold(name)) > 0;
    }

private:
    // Changes only A to Z, so other bytes keep their case whatever the locale.
    static std::string Fold(std::string text) {
        for (char& ch : text) {
            if (ch >= 'A' && ch <= 'Z') {
                ch = static_cast<char>(ch - 'A' + 'a');
            }
        }
        return text;
    }
    std::set<std::string> keys_;
    std::map<std::string, std::string> values_;
};

}  // namespace quorvane::fuzz
