/*
 * Reads minisign public keys and signature files and checks an archive on disk against them with
 * libsodium. ParsePublicKey and ParseSignature turn base64 text into fixed-size fields, and
 * VerifyArchive takes both results together with the identity line the caller expects. The archive
 * passes through one buffered reader, which feeds either a running hash or a bounded copy in
 * memory, depending on the kind of signature. Refusals leave as exceptions, so a normal return
 * from VerifyArchive means that its checks all held.
 */
#include "update/core/signature.h"

#include "quorvane/suite_defaults.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "shared/os_calls.h"

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace quorvane::update {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

void InitSodiumOnce() {
    // The static is set on the first call only, and later calls reuse the result. sodium_init
    // returns 1 when the library was already initialised, which counts as success too, hence the
    // test for >= 0.
    static const bool ready = sodium_init() >= 0;
    if (!ready) {
        throw std::runtime_error("The signature library cannot start");
    }
}

// Exactly `size` bytes from a base64 text, or nothing.
std::optional<std::vector<unsigned char>> Decode(std::string_view text, std::size_t size) {
    // A text too long for the three spare bytes makes the decoder fail; one that fits them gives a
    // length other than size. Both end in nothing.
    std::vector<unsigned char> bytes(size + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    // Because an end pointer is passed, the decoder stops at the first foreign character without
    // reporting an error. Comparing end with the end of the text is what rejects trailing
    // characters.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                          &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size() || length != size) {
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

// The lines of a signature file: each ends at LF, a CR before it is
// dropped, and the last may lack its LF.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a further LF, end is npos and substr takes all that is left; the break below
        // then ends the loop.
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

[[noreturn]] void Malformed(const std::string& what) {
    throw SignatureError(SignatureFault::Malformed, what);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::unique_ptr<std::FILE, FileCloser> OpenArchive(const std::string& path) {
    std::error_code error;
    std::unique_ptr<std::FILE, FileCloser> file(os::OpenForReading(ToOsPath(path), error));
    if (!file) {
        throw FileError(ToOsPath(path), Reason{ReasonKind::FileOpen, {error.message()}});
    }
    return file;
}

// Feeds the file to sink a buffer at a time.
template <typename Sink>
void ReadArchive(const std::string& path, Sink&& sink) {
    const auto file = OpenArchive(path);
    std::vector<unsigned char> buffer(256 * 1024);
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
        if (got > 0) {
            sink(buffer.data(), got);
        }
        // A short read means either the end of the file or an error, and ferror tells them apart.
        // A file that exactly fills its last buffer needs one more read, which returns 0 bytes and
        // ends the loop.
        if (got < buffer.size()) {
            if (std::ferror(file.get())) {
                throw FileError(ToOsPath(path), Reason{ReasonKind::FileRead});
            }
            return;
        }
    }
}

// False means only that the signature does not fit; a file that cannot be read throws instead.
bool ArchiveSignatureHolds(const std::string& path, const ArchiveSignature& signature,
                           const PublicKey& key) {
    if (signature.prehashed) {
        crypto_generichash_state state;
        // The digest length enters the hash itself, so it must be the same here and in the final
        // call. Only the 64-byte digest is verified, so memory use does not grow with the archive.
        crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
        ReadArchive(path, [&](const unsigned char* data, std::size_t size) {
            crypto_generichash_update(&state, data, size);
        });
        unsigned char digest[crypto_generichash_BYTES_MAX];
        crypto_generichash_final(&state, digest, sizeof digest);
        return crypto_sign_verify_detached(signature.signature.data(), digest, sizeof digest,
                                           key.key.data()) == 0;
    }
    std::vector<unsigned char> whole;
    ReadArchive(path, [&](const unsigned char* data, std::size_t size) {
        // Tested before the insert, so the copy never grows past the bound. The exception also
        // ends the reading, and the file is closed on the way out.
        if (static_cast<std::int64_t>(whole.size() + size) > kLegacySignedMaxBytes) {
            throw SignatureError(SignatureFault::TooLarge,
                                 "A legacy signature covers at most " +
                                     std::to_string(kLegacySignedMaxBytes) + " bytes");
        }
        whole.insert(whole.end(), data, data + size);
    });
    return crypto_sign_verify_detached(signature.signature.data(), whole.data(), whole.size(),
                                       key.key.data()) == 0;
}

}  // namespace

PublicKey ParsePublicKey(std::string_view base64Line) {
    InitSodiumOnce();
    // 42 bytes: two letters for the algorithm, 8 of key id and 32 of key, so the key starts at
    // offset 10.
    const auto bytes = Decode(base64Line, 2 + 8 + 32);
    if (!bytes || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') {
        throw PublicKeyError("The built-in update key is no minisign public key");
    }
    PublicKey key;
    std::memcpy(key.keyId.data(), bytes->data() + 2, key.keyId.size());
    std::memcpy(key.key.data(), bytes->data() + 10, key.key.size());
    return key;
}

ArchiveSignature ParseSignature(std::string_view text) {
    InitSodiumOnce();
    if (text.size() > kSignatureMaxBytes) {
        Malformed("The signature file is longer than " + std::to_string(kSignatureMaxBytes) +
                  " bytes");
    }
    std::vector<std::string_view> lines = SplitLines(text);
    // Blank lines at the end are tolerated; one between the four lines still changes the count or
    // shifts a prefix, and is refused.
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) ||
        !lines[2].starts_with(kTrustedPrefix)) {
        Malformed("The signature file does not have the four lines of a minisign signature");
    }
    // 74 bytes, laid out like the key: letters at 0, key id at 2, signature at 10.
    const auto signatureBytes = Decode(lines[1], 2 + 8 + 64);
    if (!signatureBytes || (*signatureBytes)[0] != 'E' ||
        ((*signatureBytes)[1] != 'D' && (*signatureBytes)[1] != 'd')) {
        Malformed("The signature line is no Ed25519 signature");
    }
    const auto globalBytes = Decode(lines[3], 64);
    if (!globalBytes) {
        Malformed("The global signature line is no Ed25519 signature");
    }
    ArchiveSignature signature;
    signature.prehashed = (*signatureBytes)[1] == 'D';
    std::memcpy(signature.keyId.data(), signatureBytes->data() + 2, signature.keyId.size());
    std::memcpy(signature.signature.data(), signatureBytes->data() + 10,
                signature.signature.size());
    // Stored without its prefix, since both the global signature and the comparison with the
    // identity line use the bare comment.
    signature.trustedComment = std::string(lines[2].substr(kTrustedPrefix.size()));
    std::memcpy(signature.globalSignature.data(), globalBytes->data(),
                signature.globalSignature.size());
    return signature;
}

void VerifyArchive(const std::string& archivePath, const ArchiveSignature& signature,
                   const PublicKey& key, std::string_view identityLine) {
    InitSodiumOnce();
    // Compared before the archive is opened, so a signature by another key is reported as such and
    // not as a changed archive.
    if (signature.keyId != key.keyId) {
        throw SignatureError(SignatureFault::OtherKey,
                             "The archive was signed with another key than the update key");
    }
    if (!ArchiveSignatureHolds(archivePath, signature, key)) {
        throw SignatureError(SignatureFault::WrongArchive,
                             "The signature is not the signature of this archive");
    }
    // The global signature covers the 64 signature bytes followed directly by the comment. This
    // ties the comment to this one signature, so a comment taken from another signature file fails
    // here.
    std::vector<unsigned char> signedComment(signature.signature.begin(),
                                             signature.signature.end());
    signedComment.insert(signedComment.end(), signature.trustedComment.begin(),
                         signature.trustedComment.end());
    if (crypto_sign_verify_detached(signature.globalSignature.data(), signedComment.data(),
                                    signedComment.size(), key.key.data()) != 0) {
        throw SignatureError(SignatureFault::WrongComment,
                             "The trusted comment does not hold its signature");
    }
    // The comment counts as evidence only after its signature has held, so this comparison must
    // stay last. It is exact: a difference in case or spacing refuses the archive.
    if (signature.trustedComment != identityLine) {
        throw SignatureError(SignatureFault::OtherUpdate,
                             "The signature is of the update \"" + signature.trustedComment +
                                 "\", not of \"" + std::string(identityLine) + "\"");
    }
}

// Parsed anew at each call; an unusable key surfaces here as PublicKeyError, not at program start.
PublicKey BuiltInPublicKey() {
    return ParsePublicKey(defaults::kUpdatePublicKey);
}

}  // namespace quorvane::update
