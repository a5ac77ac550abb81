/*
 * Looks settings up in the environment, treating an empty variable like an unset one and falling
 * back to the built-in default. The update site is also normalised and checked for its scheme.
 */
#include "shared/suite_setting.h"

#include "quorvane/suite_defaults.h"

#include <cstdlib>

namespace quorvane {

std::string SuiteSetting(const char* variable, const char* builtInDefault) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? std::string(value) : std::string(builtInDefault);
}

std::string UpdateSiteUrl() {
    std::string url = SuiteSetting("QUORVANE_UPDATE_SITE", defaults::kUpdateSite);
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        throw SettingError("QUORVANE_UPDATE_SITE must start with http:// or https://: \"" + url +
                           "\"");
    }
    return url;
}

std::string OrderServiceHost() {
    return SuiteSetting("QUORVANE_ORDER_SERVICE", defaults::kOrderService);
}

}  // namespace quorvane
