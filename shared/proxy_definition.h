#pragma once

#include "shared/reason.h"

#include "shared/proxy_settings.h"

#include <filesystem>
#include <stdexcept>
#include <string>

// The suite's proxy definition: a line file one folder above the working
// folder, written by other programs of the suite.
//
//   1  "0" for a direct connection; anything else: use the proxy below
//   2  "1" when the proxy wants the user name and password below
//   3  proxy host
//   4  proxy port (a decimal integer)
//   5  user name  } plain, or "$" followed by the scrambled value
//   6  password   }
//
// Lines are compared exactly, without trimming; lines after the sixth are
// ignored.
namespace quorvane {

#ifdef _WIN32
inline constexpr const char* kProxyDefinitionPath = "..\\proxy.def";
#else
inline constexpr const char* kProxyDefinitionPath = "../proxy.def";
#endif

// Line 4 is not a decimal integer; the message names the file.
class ProxyDefinitionError : public ReasonedError {
public:
    using ReasonedError::ReasonedError;
};

// Sets the proxy of one HTTP client from the definition, read anew at each
// call. Basic authentication is switched on in every case. A missing file,
// or one of fewer than six lines whose first line is not "0", leaves the
// other settings as they are. A file that cannot be read throws FileError;
// a bad port throws ProxyDefinitionError after the server was set.
void ApplyProxyDefinition(ProxySettings& proxy,
                          const std::filesystem::path& path = kProxyDefinitionPath);

}  // namespace quorvane
