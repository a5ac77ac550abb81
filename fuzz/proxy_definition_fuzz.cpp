// proxy.def: the proxy settings of a client, from defaults and from settings
// an earlier definition left.
#include "shared/line_list.h"
#include "shared/proxy_definition.h"
#include "support/fuzz_support.h"

using namespace quorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path =
        fuzz::WriteScratchFile("proxy.def", {reinterpret_cast<const char*>(data), size});
    // Both starting states read the same file. The second has every text and the port filled in,
    // so a value that a definition fails to clear shows up.
    for (ProxySettings proxy : {ProxySettings{}, ProxySettings{"old", 8080, "u", "p", false}}) {
        try {
            ApplyProxyDefinition(proxy, path);
        } catch (const ProxyDefinitionError&) {
            // A rejected definition ends only this starting state; the next is still tried.
            continue;
        }
        fuzz::Check(proxy.BasicAuthentication, "Basic authentication was left off");
        const bool direct = proxy.ProxyServer.empty() && proxy.ProxyUsername.empty() &&
                            proxy.ProxyPassword.empty() && proxy.ProxyPort == 0;
        const LineList lines = LoadLines(path);
        // Only a first line of exactly "0" demands the cleared fields; an empty file or another
        // first line passes.
        fuzz::Check(lines.empty() || lines[0] != "0" || direct,
                    "a definition for a direct connection left a proxy set");
    }
    return 0;
}
