#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The vendor's detached signature of an update archive, in minisign's
// format (Ed25519): an untrusted comment line, the signature line, a
// "trusted comment: " line and the global signature over the signature and
// that comment. The trusted comment names the update the archive belongs to.
namespace quorvane::update {

// Why a signature does not let an archive be installed.
enum class SignatureFault {
    Missing,       // the site has no signature for the archive
    Malformed,     // the file is no minisign signature
    OtherKey,      // made with a key other than the one built in
    WrongArchive,  // the signature is not of this archive
    WrongComment,  // the trusted comment was changed after signing
    OtherUpdate,   // the trusted comment names another update
    TooLarge,      // a legacy signature of an archive too large to read whole
};

class SignatureError : public std::runtime_error {
public:
    SignatureError(SignatureFault fault, const std::string& detail)
        : std::runtime_error(detail), fault_(fault) {}
    SignatureFault fault() const { return fault_; }

private:
    SignatureFault fault_;
};

// The built-in key could not be read: a build setting, so no archive can be
// installed until the program is built again.
class PublicKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PublicKey {
    std::array<unsigned char, 8> keyId{};
    std::array<unsigned char, 32> key{};
};

struct ArchiveSignature {
    bool prehashed = true;  // "ED": over the BLAKE2b-512 of the file; "Ed": over the file
    std::array<unsigned char, 8> keyId{};
    std::array<unsigned char, 64> signature{};
    std::string trustedComment;
    std::array<unsigned char, 64> globalSignature{};
};

// A signature file may be no longer than this.
inline constexpr std::size_t kSignatureMaxBytes = 64 * 1024;
// A legacy signature covers the file itself, which must then be read whole
// into memory; larger archives need the prehashed form minisign makes by
// default.
inline constexpr std::int64_t kLegacySignedMaxBytes = 64LL * 1024 * 1024;

// The base64 line of a public key file; a line that is not one throws
// PublicKeyError.
PublicKey ParsePublicKey(std::string_view base64Line);
// The text of a ".minisig" file; anything else throws SignatureError
// (Malformed).
ArchiveSignature ParseSignature(std::string_view text);

// Checks, in this order, the key id, the signature over the archive file,
// the global signature and that the trusted comment equals identityLine;
// the first that fails throws SignatureError. An archive that cannot be
// read throws FileError.
void VerifyArchive(const std::string& archivePath, const ArchiveSignature& signature,
                   const PublicKey& key, std::string_view identityLine);

// The key this program was built to trust.
PublicKey BuiltInPublicKey();

}  // namespace quorvane::update
