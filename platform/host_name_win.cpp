#include "platform/host_name.h"

#include <windows.h>

namespace quorvane::platform {

// A host name is ASCII; one that is not is no name to put in a header.
std::string LocalHostName() {
    wchar_t name[256] = {};
    DWORD length = sizeof name / sizeof name[0];
    if (!GetComputerNameExW(ComputerNameDnsFullyQualified, name, &length)) {
        return {};
    }
    std::string ascii;
    for (DWORD i = 0; i < length; ++i) {
        if (name[i] >= 0x80) {
            return {};
        }
        ascii += static_cast<char>(name[i]);
    }
    return ascii;
}

}  // namespace quorvane::platform
