#pragma once

#include <optional>
#include <string>

namespace quorvane::platform::test_only {

// For tests only (a library the programs never link): while it lives, the
// secure mail way trusts the roots in the PEM file caFile instead of the
// system's, so a loopback server can present a certificate made by the
// test's own authority. Without a file the system's roots count again.
// Verification itself is never switched off.
class ScopedMailRoots {
public:
    explicit ScopedMailRoots(const std::optional<std::string>& caFile);
    ~ScopedMailRoots();
    ScopedMailRoots(const ScopedMailRoots&) = delete;
    ScopedMailRoots& operator=(const ScopedMailRoots&) = delete;

private:
    std::string previous_;
};

}  // namespace quorvane::platform::test_only
