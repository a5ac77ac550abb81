#pragma once

#include <filesystem>
#include <string>

// Signing test updates as the vendor does: a detached minisign signature
// whose trusted comment is the update's identity line. On Linux the signing
// is done by the minisign tool itself; under wine, where the tool cannot be
// run and waited for, the same format is written with libsodium.
namespace quorvane::test {

// The build's own secret key, made at configure time; its public key is the
// one the updater trusts.
std::filesystem::path BuildSigningKey();

// A key pair the updater does not trust, made in folder; returns the
// secret key file.
std::filesystem::path MakeOtherSigningKey(const std::filesystem::path& folder);

enum class SignatureForm { Prehashed, Legacy };

// Signs file with the secret key into file + ".minisig".
void SignFile(const std::filesystem::path& file, const std::string& trustedComment,
              SignatureForm form = SignatureForm::Prehashed,
              const std::filesystem::path& secretKey = BuildSigningKey());

// The site's update in root: "qorb.zip" must be there; writes "newupd.dat"
// with list and signs the archive with list's identity line.
void PublishSignedUpdate(const std::filesystem::path& root, const std::string& list);

}  // namespace quorvane::test
