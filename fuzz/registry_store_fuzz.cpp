// The registry store's hive file: the parser, the text form of what it read
// (which must read back the same), and a write through the store on top.
#include "platform/registry.h"
#include "platform/registry_text.h"
#include "support/fuzz_support.h"

#include <stdexcept>

using namespace quorvane;
using namespace quorvane::platform;

namespace {

// Compares by position, so the order of keys and values must survive too. Check aborts on a size
// mismatch before the loops index b, which keeps those accesses in range.
void CheckSameHive(const RegistryHiveData& a, const RegistryHiveData& b) {
    fuzz::Check(a.keys().size() == b.keys().size(), "the number of keys changed on a round trip");
    for (std::size_t k = 0; k < a.keys().size(); ++k) {
        const RegistryKey& x = a.keys()[k];
        const RegistryKey& y = b.keys()[k];
        fuzz::Check(x.path == y.path && x.values.size() == y.values.size(),
                    "a key changed on a round trip");
        for (std::size_t v = 0; v < x.values.size(); ++v) {
            fuzz::Check(
                x.values[v].name == y.values[v].name && x.values[v].data == y.values[v].data,
                "a value changed on a round trip");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RegistryHiveData hive;
    try {
        hive = ParseRegistryHive(text);
    } catch (const std::invalid_argument&) {
        // Input that is no hive is passed over; the rest needs a parsed one.
        return 0;
    }
    // Outside the try block on purpose: the formatter's own text must parse, so an exception here
    // ends the run as a finding.
    CheckSameHive(hive, ParseRegistryHive(FormatRegistryHive(hive)));

    // The folder comes first, as FreshScratchFolder empties it and WriteScratchFile does not
    // create folders.
    const auto folder = fuzz::FreshScratchFolder("registry");
    fuzz::WriteScratchFile("registry/HKEY_CURRENT_USER.txt", text);
    const auto store = OpenRegistryStore(folder);
    // Taking the last key read puts the write on top of parsed content; a hive without keys gets a
    // fixed path.
    const std::string key = hive.keys().empty() ? "SOFTWARE\\Tellarin" : hive.keys().back().path;
    store->createKey(Hive::CurrentUser, key);
    store->writeString(Hive::CurrentUser, key, "Fuzz%=[", "value\r\n%");
    // The name is asked for with its letters' case swapped, so the lookup must ignore case as well
    // as keep the line break and the percent sign in the value.
    fuzz::Check(store->readString(Hive::CurrentUser, key, "fUZZ%=[") == "value\r\n%",
                "a value written to the store reads back different");
    return 0;
}
