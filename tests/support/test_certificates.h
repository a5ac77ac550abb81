#pragma once

#include "support/test_support.h"

#include <filesystem>
#include <string>

// A certificate authority of the test's own, made with the openssl command,
// and server certificates it signs. Clients trust it through a CA file, so
// no test needs the system's trusted roots.
namespace quorvane::test {

class TestCertificates {
public:
    TestCertificates();

    const std::filesystem::path& caFile() const { return caFile_; }

    struct ServerCertificate {
        std::filesystem::path certificate;
        std::filesystem::path key;
    };
    // A certificate for the given subjectAltName, e.g. "IP:127.0.0.1".
    ServerCertificate serverCertificate(const std::string& name, const std::string& altName);

private:
    TempDir dir_;
    std::filesystem::path caFile_;
    std::filesystem::path caKey_;
};

}  // namespace quorvane::test
