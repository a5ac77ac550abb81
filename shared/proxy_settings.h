#pragma once

#include <string>

namespace quorvane {

// The proxy settings of one HTTP client. An empty server means a direct
// connection.
struct ProxySettings {
    std::string ProxyServer;
    int ProxyPort = 0;
    std::string ProxyUsername;
    std::string ProxyPassword;
    bool BasicAuthentication = false;
};

}  // namespace quorvane
