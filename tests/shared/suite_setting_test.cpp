/*
 * Checks that environment variables override the built-in order service and update site, and that
 * an unsuitable update address throws SettingError. The guards sit in inner blocks so that each
 * ends before the next sets the same variable.
 */
#include "shared/suite_setting.h"

#include "quorvane/suite_defaults.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(SuiteSetting, EnvironmentOverridesTheDefault) {
    {
        test::EnvGuard env("QUORVANE_ORDER_SERVICE", std::nullopt);
        EXPECT_EQ(OrderServiceHost(), defaults::kOrderService);
    }
    test::EnvGuard env("QUORVANE_ORDER_SERVICE", "127.0.0.1:8080");
    EXPECT_EQ(OrderServiceHost(), "127.0.0.1:8080");
}

TEST(SuiteSetting, UpdateSiteTakesHttpAndHttpsOnly) {
    {
        test::EnvGuard env("QUORVANE_UPDATE_SITE", "https://127.0.0.1:8443/");
        // The trailing slash is dropped; an address without one comes back unchanged.
        EXPECT_EQ(UpdateSiteUrl(), "https://127.0.0.1:8443");
    }
    {
        test::EnvGuard env("QUORVANE_UPDATE_SITE", "http://example.test");
        EXPECT_EQ(UpdateSiteUrl(), "http://example.test");
    }
    test::EnvGuard env("QUORVANE_UPDATE_SITE", "file:///etc");
    EXPECT_THROW(UpdateSiteUrl(), SettingError);
}

}  // namespace
}  // namespace quorvane
