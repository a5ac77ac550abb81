/*
 * Builds the quoted logon command and writes or deletes it in the current user's registry, keeping
 * exceptions from the settings dialog's click handler.
 */
#include "timekeep/gui/startup_registration.h"

#include "platform/folders.h"

namespace quorvane::timekeep {

using platform::Hive;

std::string RunAtLogonCommand(const std::string& programDir, const std::string& programFileName) {
    std::string path = programDir;
    if (path.empty() || path.back() != platform::kPathSeparator) {
        path += platform::kPathSeparator;
    }
    return "\"" + path + programFileName + "\" -min";
}

void RegisterAtLogon(platform::Registry& registry, const std::string& command) {
    try {
        // Tested first, so a missing key is left missing.
        if (registry.keyExists(Hive::CurrentUser, kRunKey)) {
            registry.writeString(Hive::CurrentUser, kRunKey, kRunValueName, command);
        }
    } catch (const std::exception&) {
        // Starting at logon is a convenience; the box keeps its state.
    }
}

void UnregisterAtLogon(platform::Registry& registry) {
    try {
        registry.deleteValue(Hive::CurrentUser, kRunKey, kRunValueName);
    } catch (const std::exception&) {
    }
}

}  // namespace quorvane::timekeep
