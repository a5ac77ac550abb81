#include "platform/host_name.h"

#include <unistd.h>

namespace quorvane::platform {

std::string LocalHostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

}  // namespace quorvane::platform
