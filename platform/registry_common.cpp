/*
 * Reads a registry string as a signed decimal integer; trailing text such as "12x" and a number
 * out of range both give 0.
 */
#include "platform/registry.h"

#include <charconv>

namespace quorvane::platform {

long long ReadRegistryInteger(Registry& registry, Hive hive, const std::string& key,
                              const std::string& name) {
    const std::optional<std::string> text = registry.readString(hive, key, name);
    if (!text || text->empty()) {
        return 0;
    }
    const char* first = text->data();
    const char* last = first + text->size();
    // from_chars accepts a minus but no plus, so "+7" would read as 0.
    if (*first == '+') {
        ++first;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) {
        return 0;
    }
    return value;
}

}  // namespace quorvane::platform
