#include "update_signing.h"

#include "support/test_support.h"

#include <stdexcept>

namespace quorvane::test {

std::filesystem::path BuildSigningKey() {
#ifdef _WIN32
    // The build folder is a Linux path; wine shows the Linux root as Z:.
    return std::filesystem::path("Z:" QUORVANE_TEST_SIGNING_KEY);
#else
    return std::filesystem::path(QUORVANE_TEST_SIGNING_KEY);
#endif
}

void PublishSignedUpdate(const std::filesystem::path& root, const std::string& list) {
    WriteBytes(root / "newupd.dat", list);
    const std::size_t end = list.find("\r\n");
    SignFile(root / "qorb.zip", end == std::string::npos ? std::string() : list.substr(0, end));
}

}  // namespace quorvane::test
