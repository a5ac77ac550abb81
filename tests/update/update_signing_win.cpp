/*
 * Makes minisign key and signature files with libsodium. A key is a fixed 158-byte record, written
 * as Base64 under a comment line; signing reads such a file back and takes the key id and secret
 * key from the same offsets they were written at. The result goes beside the signed file, under
 * its name plus ".minisig", with one signature for the content and a second that ties the trusted
 * comment to the first.
 */
#include "update_signing.h"

#include "support/test_support.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvane::test {
namespace {

// The layout of a secret key file of minisign, without a password: algorithm "Ed",
// no key derivation, checksum "B2", salt and limits, then key id, secret
// key and checksum.
constexpr std::size_t kSecretKeyBytes = 158;
// The fields before the key id take 2 + 2 + 2 + 32 + 8 + 8 = 54 bytes. The id takes 8, so the
// 64-byte secret key starts at 62.
constexpr std::size_t kKeyIdAt = 54;
constexpr std::size_t kSecretAt = 62;

std::string Base64(const unsigned char* data, std::size_t size) {
    // This length counts the closing NUL: 74 bytes give 100 characters but a length of 101. The
    // resize below drops the NUL, which would otherwise land in the file.
    std::string text(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::vector<unsigned char> SecretKeyBytes(const std::filesystem::path& file) {
    const std::string text = ReadBytes(file);
    // The key is on the second line. With no newline at all, npos + 1 wraps to 0 and the text is
    // read from its start.
    const std::size_t start = text.find('\n') + 1;
    std::string line = text.substr(start, text.find('\n', start) - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    std::vector<unsigned char> bytes(kSecretKeyBytes);
    std::size_t length = 0;
    // Without an end pointer, leftover characters also make the decoding fail. Bytes 2 and 3 must
    // be zero, since a key stored under a password could not be used as it stands.
    if (sodium_base642bin(bytes.data(), bytes.size(), line.data(), line.size(), nullptr, &length,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != kSecretKeyBytes || bytes[2] != 0 || bytes[3] != 0) {
        throw std::runtime_error("no secret key file of minisign without a password: " + file.string());
    }
    return bytes;
}

}  // namespace

std::filesystem::path MakeOtherSigningKey(const std::filesystem::path& folder) {
    // A repeated call returns 1, so only a negative result is a failure.
    if (sodium_init() < 0) {
        throw std::runtime_error("sodium_init failed");
    }
    std::vector<unsigned char> bytes(kSecretKeyBytes, 0);
    bytes[0] = 'E';
    bytes[1] = 'd';
    bytes[4] = 'B';
    bytes[5] = '2';
    randombytes_buf(bytes.data() + kKeyIdAt, 8);
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_keypair(publicKey, bytes.data() + kSecretAt);
    const std::filesystem::path file = folder / "other.key";
    WriteBytes(file, "untrusted comment: test key\n" + Base64(bytes.data(), bytes.size()) + "\n");
    return file;
}

void SignFile(const std::filesystem::path& file, const std::string& trustedComment,
              SignatureForm form, const std::filesystem::path& secretKey) {
    if (sodium_init() < 0) {
        throw std::runtime_error("sodium_init failed");
    }
    const std::vector<unsigned char> key = SecretKeyBytes(secretKey);
    const unsigned char* secret = key.data() + kSecretAt;
    const std::string content = ReadBytes(file);
    std::vector<unsigned char> signatureLine(2 + 8 + 64);
    signatureLine[0] = 'E';
    // The second letter tells a verifier whether the signature covers the BLAKE2b digest or the
    // content itself, so it must match the branch taken below.
    signatureLine[1] = form == SignatureForm::Prehashed ? 'D' : 'd';
    std::memcpy(signatureLine.data() + 2, key.data() + kKeyIdAt, 8);
    unsigned char* signature = signatureLine.data() + 10;
    if (form == SignatureForm::Prehashed) {
        unsigned char digest[crypto_generichash_BYTES_MAX];
        crypto_generichash(digest, sizeof digest,
                           reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                           nullptr, 0);
        crypto_sign_detached(signature, nullptr, digest, sizeof digest, secret);
    } else {
        crypto_sign_detached(signature, nullptr,
                             reinterpret_cast<const unsigned char*>(content.data()), content.size(),
                             secret);
    }
    // The second signature covers the 64 raw signature bytes followed by the comment, without the
    // algorithm and key id. The comment written below must be the same text, byte for byte.
    std::vector<unsigned char> global(signature, signature + 64);
    global.insert(global.end(), trustedComment.begin(), trustedComment.end());
    unsigned char globalSignature[crypto_sign_BYTES];
    crypto_sign_detached(globalSignature, nullptr, global.data(), global.size(), secret);
    WriteBytes(std::filesystem::path(file.string() + ".minisig"),
               "untrusted comment: signature from test key\n" +
                   Base64(signatureLine.data(), signatureLine.size()) + "\ntrusted comment: " +
                   trustedComment + "\n" + Base64(globalSignature, sizeof globalSignature) + "\n");
}

}  // namespace quorvane::test
