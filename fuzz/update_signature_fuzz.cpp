// The updater's signature and key readers: the site's ".minisig" file and a
// key line, read from the same bytes, and a signature that reads is checked
// against a small archive and the built-in key.
#include "support/fuzz_support.h"
#include "update/core/signature.h"

#include <string>

using namespace quorvane;
using namespace quorvane::update;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::SplitInput(data, size, 3);
    const std::string_view signatureText = parts.empty() ? std::string_view() : parts[0];
    const std::string_view keyLine = parts.size() > 1 ? parts[1] : std::string_view();
    const std::string identity(parts.size() > 2 ? parts[2] : std::string_view());

    try {
        ParsePublicKey(keyLine);
    } catch (const PublicKeyError&) {
    }
    static const std::string archive = fuzz::WriteScratchFile("qorb.zip", "PK archive bytes");
    try {
        const ArchiveSignature signature = ParseSignature(signatureText);
        fuzz::Check(signature.trustedComment.size() <= signatureText.size(),
                    "the trusted comment is longer than the file");
        VerifyArchive(archive, signature, BuiltInPublicKey(), identity);
        // No input made without the build's secret key can be accepted.
        fuzz::Fail("a signature from nowhere was accepted");
    } catch (const SignatureError&) {
    }
    return 0;
}
