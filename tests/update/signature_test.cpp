/*
 * Signs a small archive, spoils the signature in one way at a time, and checks which
 * SignatureFault comes back. The fixture holds the archive and the path of the signature beside
 * it; a test writes the signature first and then calls verify(), which reads both from disk. The
 * last test uses neither file and feeds lines to the public key parser.
 */
#include "update/core/signature.h"
#include "support/test_support.h"
#include "update_signing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quorvane::update {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

class SignatureTest : public ::testing::Test {
protected:
    SignatureTest() { WriteBytes(archive_, std::string(70000, 'z') + "archive"); }

    // Parses the signature file anew at each call, so a fault in its form and a mismatch with the
    // archive reach FaultOf by the same path.
    void verify(const fs::path& signatureFile, const std::string& identity) {
        VerifyArchive(archive_.string(), ParseSignature(ReadBytes(signatureFile)),
                      BuiltInPublicKey(), identity);
    }

    // Stays first: the two paths below are built from it, and members are initialised in
    // declaration order.
    test::TempDir temp_;
    fs::path archive_ = temp_ / "qorb.zip";
    fs::path signature_ = temp_ / "qorb.zip.minisig";
};

TEST_F(SignatureTest, BothFormsOfTheBuildKeyHoldForTheirArchiveAndUpdate) {
    for (const test::SignatureForm form :
         {test::SignatureForm::Prehashed, test::SignatureForm::Legacy}) {
        test::SignFile(archive_, "upd-2026-05 data", form);
        EXPECT_NO_THROW(verify(signature_, "upd-2026-05 data"));
    }
}

// An exception of another type passes through and fails the test. When nothing is thrown, Missing
// is a filler that no case below expects, so the comparison fails too.
SignatureFault FaultOf(const std::function<void()>& check) {
    try {
        check();
    } catch (const SignatureError& error) {
        return error.fault();
    }
    ADD_FAILURE() << "the signature was accepted";
    return SignatureFault::Missing;
}

TEST_F(SignatureTest, EachWayOfNotBeingTheVendorsUpdateIsToldApart) {
    const std::string identity = "upd-2026-05";
    struct Case {
        const char* what;
        std::function<void()> make;  // leaves the signature to check in signature_
        SignatureFault fault;
    };
    // Lines count from 0: 1 is the signature, 2 the trusted comment. The index is not checked, so
    // the file must have that line.
    const auto replaceLine = [this](std::size_t lineIndex, const std::string& line) {
        std::string text = ReadBytes(signature_);
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        lines[lineIndex] = line;
        std::string joined;
        for (const std::string& each : lines) {
            joined += each + "\n";
        }
        WriteBytes(signature_, joined);
    };
    const std::vector<Case> cases = {
        {"another key",
         [&] { test::SignFile(archive_, identity, {}, test::MakeOtherSigningKey(temp_.path())); },
         SignatureFault::OtherKey},
        {"another archive",
         [&] {
             const fs::path other = temp_ / "other.zip";
             WriteBytes(other, "another archive");
             test::SignFile(other, identity);
             // Key and identity are right here, so the archive's content is all that differs. The
             // rename replaces the signature left by the case before.
             fs::rename(temp_ / "other.zip.minisig", signature_);
         },
         SignatureFault::WrongArchive},
        {"another update", [&] { test::SignFile(archive_, "upd-2026-04"); },
         SignatureFault::OtherUpdate},
        {"an altered trusted comment",
         [&] {
             test::SignFile(archive_, "upd-2026-04");
             // The identity now reads as expected, so comparing names would pass; the comment no
             // longer being the one signed is what must be noticed.
             replaceLine(2, "trusted comment: " + identity);
         },
         SignatureFault::WrongComment},
        {"a truncated signature line",
         [&] {
             test::SignFile(archive_, identity);
             replaceLine(1, "RUQ=");
         },
         SignatureFault::Malformed},
        {"no trusted comment",
         [&] {
             test::SignFile(archive_, identity);
             replaceLine(2, "comment: " + identity);
         },
         SignatureFault::Malformed},
        {"an HTML page", [&] { WriteBytes(signature_, "<html>Not found</html>\n"); },
         SignatureFault::Malformed},
        {"an empty file", [&] { WriteBytes(signature_, ""); }, SignatureFault::Malformed},
    };
    // Nothing is reset between cases, since each make() leaves a new signature_ and none changes
    // archive_.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        each.make();
        EXPECT_EQ(FaultOf([&] { verify(signature_, identity); }), each.fault);
    }
}

TEST_F(SignatureTest, OnlyAPublicKeyLineIsAKey) {
    EXPECT_NO_THROW(BuiltInPublicKey());
    for (const char* line : {"", "RWQ=", "not base64 at all", "untrusted comment: key"}) {
        EXPECT_THROW(ParsePublicKey(line), PublicKeyError) << line;
    }
}

}  // namespace
}  // namespace quorvane::update
