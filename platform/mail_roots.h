#pragma once

#include <string>

namespace quorvane::platform::detail {

// A PEM file of roots the secure mail way trusts instead of the system's
// store. Empty in the programs: nothing but the test-only library
// (platform/testing) sets it, so what a server's certificate is checked
// against comes from the system alone.
std::string& MailRootsFile();

}  // namespace quorvane::platform::detail
