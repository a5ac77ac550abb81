/*
 * Makes a short-lived certificate authority and server certificates by running openssl through the
 * shell. The constructor creates the CA's key and certificate, which serverCertificate() then uses
 * to sign each request. All files lie in dir_.
 */
#include "support/test_certificates.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace quorvane::test {
namespace {

// The paths are the test's own temporary files; quoting keeps them whole.
std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

void Run(const std::string& command) {
    // The output is thrown away, so the exception carries the command, which can be run again by
    // hand.
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
        throw std::runtime_error("test certificates: failed: " + command);
    }
}

// With -nodes the key is not encrypted, so openssl asks for no passphrase that would block the
// test.
const std::string kNewKey = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

}  // namespace

TestCertificates::TestCertificates()
    : caFile_(dir_ / "ca.pem"), caKey_(dir_ / "ca.key") {
    Run("openssl req -x509 " + kNewKey + " -days 2 -subj '/CN=Quorvane test CA'" +
        " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign" +
        " -keyout " + Quoted(caKey_) + " -out " + Quoted(caFile_));
}

TestCertificates::ServerCertificate TestCertificates::serverCertificate(
    const std::string& name, const std::string& altName) {
    const auto base = dir_ / name;
    ServerCertificate made{base.string() + ".pem", base.string() + ".key"};
    const std::filesystem::path request = base.string() + ".csr";
    const std::filesystem::path extensions = base.string() + ".ext";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(extensions) << "subjectAltName=" << altName << "\n"
                              << "extendedKeyUsage=serverAuth\n";
    Run("openssl req -new " + kNewKey + " -subj '/CN=" + name + "' -keyout " + Quoted(made.key) +
        " -out " + Quoted(request));
    Run("openssl x509 -req -days 2 -in " + Quoted(request) + " -CA " + Quoted(caFile_) +
        " -CAkey " + Quoted(caKey_) + " -CAcreateserial -extfile " + Quoted(extensions) +
        " -out " + Quoted(made.certificate));
    return made;
}

}  // namespace quorvane::test
