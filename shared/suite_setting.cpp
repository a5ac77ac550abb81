/*
 * Looks up the suite's two service addresses, of which only the update site is normalised and
 * checked.
 */
#include "shared/suite_setting.h"

#include "quorvane/suite_defaults.h"

namespace quorvane {

std::string UpdateSiteUrl() {
    std::string url = MachineSetting("QUORVANE_UPDATE_SITE", "UpdateSite", defaults::kUpdateSite);
    while (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        throw SettingError(Reason{ReasonKind::SettingSite, {url}});
    }
    return url;
}

std::string OrderServiceHost() {
    return MachineSetting("QUORVANE_ORDER_SERVICE", "OrderService", defaults::kOrderService);
}

}  // namespace quorvane
