#pragma once

#include <string>

namespace quorvane::platform {

// This machine's own host name as the network knows it; empty when the
// system gives none.
std::string LocalHostName();

}  // namespace quorvane::platform
