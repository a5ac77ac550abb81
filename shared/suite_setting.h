#pragma once

#include "shared/reason.h"

#include <stdexcept>
#include <string>

// Values fixed for the whole suite (the scrambler key, the update site, the
// order service) have a built-in default. On POSIX an environment variable
// of the same name overrides it at run time. On Windows the environment is
// never read: anything that can set a user's environment would otherwise
// steer what the elevated updater installs. There the update site and the
// order service come from the machine's 32-bit HKEY_LOCAL_MACHINE vendor
// key (writable by administrators only), and the scrambler key is the
// built-in one.
namespace quorvane {

// A setting whose value cannot be used; the message names the variable.
class SettingError : public ReasonedError {
public:
    using ReasonedError::ReasonedError;
};

// The vendor key whose values name the machine's settings on Windows.
inline constexpr const char* kMachineSettingsKey = "SOFTWARE\\Tellarin";

// The built-in default, or on POSIX the environment variable when set.
std::string SuiteSetting(const char* variable, const char* builtInDefault);
// On Windows the machine's value of that name under kMachineSettingsKey
// when set, else the default; on POSIX SuiteSetting(variable, ...).
std::string MachineSetting(const char* variable, const char* machineValue,
                           const char* builtInDefault);

// Base URL of the update site, without a trailing slash (QUORVANE_UPDATE_SITE,
// on Windows the machine's UpdateSite).
std::string UpdateSiteUrl();
// Host (and optional port) of the order service (QUORVANE_ORDER_SERVICE, on
// Windows the machine's OrderService).
std::string OrderServiceHost();

}  // namespace quorvane
