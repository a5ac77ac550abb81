#pragma once

#include <stdexcept>
#include <string>

// Values fixed for the whole suite (the scrambler key, the update site, the
// order service) have a built-in default that an environment variable of the
// same name overrides at run time.
namespace quorvane {

// A setting whose value cannot be used; the message names the variable.
class SettingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string SuiteSetting(const char* variable, const char* builtInDefault);

// QUORVANE_UPDATE_SITE: base URL of the update site, without a trailing slash.
std::string UpdateSiteUrl();
// QUORVANE_ORDER_SERVICE: host (and optional port) of the order service.
std::string OrderServiceHost();

}  // namespace quorvane
