#include "shared/proxy_definition.h"

#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "shared/scrambler.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace quorvane {
namespace {

// A "$" in front marks a scrambled value; only the first byte is tested.
std::string DecodeCredential(const std::string& line) {
    if (!line.empty() && line.front() == '$') {
        return UnscrambleText(line.substr(1));
    }
    return line;
}

int ParsePort(const std::string& text, const std::filesystem::path& path) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    int port = 0;
    const auto [end, error] = std::from_chars(first, last, port);
    if (first == last || error != std::errc() || end != last) {
        throw ProxyDefinitionError(Reason{ReasonKind::ProxyPort, {text, FromOsPath(path)}});
    }
    return port;
}

}  // namespace

void ApplyProxyDefinition(ProxySettings& proxy, const std::filesystem::path& path) {
    proxy.BasicAuthentication = true;

    LineList lines;
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) {
        lines = LoadLines(path);
    }

    // Tested ahead of the count so that a file holding just "0" is enough to clear the proxy.
    if (!lines.empty() && lines[0] == "0") {
        proxy.ProxyServer.clear();
        proxy.ProxyPort = 0;
        proxy.ProxyUsername.clear();
        proxy.ProxyPassword.clear();
        return;
    }
    if (lines.size() < 6) {
        return;
    }
    proxy.ProxyServer = lines[2];
    proxy.ProxyPort = ParsePort(lines[3], path);
    if (lines[1] == "1") {
        proxy.ProxyUsername = DecodeCredential(lines[4]);
        proxy.ProxyPassword = DecodeCredential(lines[5]);
    } else {
        proxy.ProxyUsername.clear();
        proxy.ProxyPassword.clear();
    }
}

}  // namespace quorvane
