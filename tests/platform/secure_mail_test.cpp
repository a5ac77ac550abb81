// The secure way to send: STARTTLS and implicit TLS with a log-in, against
// the loopback test server with a certificate made for the test.
#include "platform/mail.h"

#include "mail_record.h"
#include "platform/testing/mail_roots.h"
#include "shared/line_list.h"
#include "support/servers.h"
#include "support/test_certificates.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;
using test_record::Values;

const std::string kServers = QUORVANE_TEST_SERVERS_DIR;
// Line ends, lone dots, bytes above 127 and a zero byte must all arrive.
constexpr char kReport[] = "<html>\r\n.\r\n..dots\r\n\xC0\xFF\x00</html>";

// The certificates are made once for the suite, while the record folder, the message and the
// trusted roots are new for each test. The server process writes what it receives into the record
// folder, and recorded() and commands() read it from there, so a test judges a send by what
// arrived and not just by what SendMailSecurely reports.
class SecureSmtpTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        certificates = new test::TestCertificates;
        rightName = new test::TestCertificates::ServerCertificate(
            certificates->serverCertificate("loopback", "IP:127.0.0.1,DNS:localhost"));
        otherName = new test::TestCertificates::ServerCertificate(
            certificates->serverCertificate("other", "DNS:other.test"));
    }
    static void TearDownTestSuite() {
        // Freed in the reverse order of their making.
        delete otherName;
        delete rightName;
        delete certificates;
    }

    // tls: "starttls", "implicit" or "" (a server that offers no TLS at all).
    std::unique_ptr<test::ServerProcess> startServer(
        const std::string& tls, const test::TestCertificates::ServerCertificate* certificate) {
        std::vector<std::string> command = {"/usr/bin/python3", kServers + "/smtp_server.py",
                                            "--record",         record.str(),
                                            "--user",           "mailer",
                                            "--password",       "p4ss-w0rd"};
        // The certificate is looked at only here, which is why a test without TLS may pass
        // nullptr.
        if (!tls.empty()) {
            command.insert(command.end(), {"--tls", tls, "--cert", certificate->certificate.string(),
                                           "--key", certificate->key.string()});
        }
        return std::make_unique<test::ServerProcess>(command, true);
    }

    SecureSmtpServer server(int port, MailSecurity security) const {
        // The same user and password that startServer gives to the server; a test that wants a
        // refusal changes its copy.
        return {"127.0.0.1", port, security, "mailer", "p4ss-w0rd", 5000};
    }

    // An empty list means that no message was recorded.
    LineList recorded() const {
        const fs::path file = record / "message-0.txt";
        return fs::exists(file) ? LoadLines(file.string()) : LineList{};
    }
    // The verbs the server received, without QUIT, which may still be on
    // its way when the send returns.
    LineList commands() const {
        const fs::path file = record / "commands.txt";
        LineList verbs;
        // A missing file gives an empty list, the same as a server that received no verbs.
        for (const auto& line : fs::exists(file) ? LoadLines(file.string()) : LineList{}) {
            if (!line.starts_with("QUIT")) {
                verbs.push_back(line);
            }
        }
        return verbs;
    }

    static inline test::TestCertificates* certificates = nullptr;
    static inline test::TestCertificates::ServerCertificate* rightName = nullptr;
    static inline test::TestCertificates::ServerCertificate* otherName = nullptr;

    // Makes certificates from the test's authority acceptable as long as the fixture lives. It
    // reads certificates, which SetUpTestSuite has filled before the first fixture is built.
    test_only::ScopedMailRoots trustTestCa{certificates->caFile().string()};
    test::TempDir record;
    // The recipients include an empty address and a repeated one on purpose. The attachment is
    // built with an explicit length because kReport holds a zero byte, where a plain C string
    // would end; the 1 taken off is the closing zero.
    MailMessage message{"sender@example.test",
                        {"x@example.test", "", "y@example.test", "x@example.test"},
                        "a.vsq",
                        "",
                        {{"a.vsq.html", std::string(kReport, sizeof kReport - 1)}}};
};

TEST_F(SecureSmtpTest, ReportArrivesOverEachKindOfTls) {
    struct Case {
        std::string tls;
        MailSecurity security;
        LineList commands;
    };
    // With STARTTLS the first EHLO is in the clear and a second follows once TLS is up; with
    // implicit TLS nothing is in the clear. There are three RCPT for four addresses, as the empty
    // one is skipped.
    const Case cases[] = {
        {"starttls",
         MailSecurity::StartTls,
         {"EHLO", "STARTTLS", "EHLO (TLS)", "AUTH (TLS)", "MAIL (TLS)", "RCPT (TLS)", "RCPT (TLS)",
          "RCPT (TLS)", "DATA (TLS)"}},
        {"implicit",
         MailSecurity::ImplicitTls,
         {"EHLO (TLS)", "AUTH (TLS)", "MAIL (TLS)", "RCPT (TLS)", "RCPT (TLS)", "RCPT (TLS)",
          "DATA (TLS)"}},
    };
    for (const Case& c : cases) {
        // Both cases use one record folder, so files left by the first could pass for results of
        // the second.
        fs::remove_all(record.path() / "message-0.txt");
        fs::remove_all(record.path() / "commands.txt");
        auto smtp = startServer(c.tls, rightName);
        SendMailSecurely(server(smtp->port(), c.security), message);

        const LineList got = recorded();
        EXPECT_EQ(Values(got, "mail_from"), LineList{"sender@example.test"}) << c.tls;
        // The empty address is dropped, while the repeated one is kept and the order stays.
        EXPECT_EQ(Values(got, "rcpt"),
                  (LineList{"x@example.test", "y@example.test", "x@example.test"}))
            << c.tls;
        EXPECT_EQ(Values(got, "from"), LineList{"sender@example.test"}) << c.tls;
        EXPECT_EQ(Values(got, "subject"), LineList{"a.vsq"}) << c.tls;
        // The content in hex, byte for byte: 0d0a2e0d0a is the line with a lone dot, 2e2e the two
        // dots that begin the next line, and c0ff00 the high bytes with the zero byte after them.
        EXPECT_EQ(Values(got, "attachment"),
                  LineList{"a.vsq.html 3c68746d6c3e0d0a2e0d0a2e2e646f74730d0ac0ff003c2f68746d6c3e"})
            << c.tls;
        EXPECT_EQ(commands(), c.commands) << c.tls;
    }
}

TEST_F(SecureSmtpTest, AWrongPasswordIsRefusedAndNeverNamed) {
    auto smtp = startServer("starttls", rightName);
    SecureSmtpServer wrong = server(smtp->port(), MailSecurity::StartTls);
    // Everything else is right, so the log-in is the only thing that can fail.
    wrong.password = "not-the-s3cret";
    try {
        SendMailSecurely(wrong, message);
        FAIL() << "sent with a wrong password";
    } catch (const MailError& error) {
        const std::string text = error.what();
        // The message has to say what went wrong without repeating the password that was tried.
        EXPECT_NE(text.find("refused the log-in"), std::string::npos) << text;
        EXPECT_EQ(text.find("not-the-s3cret"), std::string::npos) << text;
    }
    EXPECT_TRUE(recorded().empty());
}

TEST_F(SecureSmtpTest, StartTlsNotOfferedEndsBeforeAnythingIsSent) {
    auto smtp = startServer("", nullptr);
    try {
        SendMailSecurely(server(smtp->port(), MailSecurity::StartTls), message);
        FAIL() << "sent without STARTTLS";
    } catch (const MailError& error) {
        EXPECT_NE(std::string(error.what()).find("does not offer STARTTLS"), std::string::npos)
            << error.what();
    }
    // The send has to stop after the greeting: no log-in, address or content may follow on an
    // unencrypted connection.
    for (const std::string& command : commands()) {
        EXPECT_EQ(command, "EHLO") << "sent in the clear";
    }
    EXPECT_TRUE(recorded().empty());
}

TEST_F(SecureSmtpTest, CertificatesThatFailVerificationAreRefused) {
    struct Case {
        std::string tls;
        MailSecurity security;
        const test::TestCertificates::ServerCertificate* certificate;
        std::optional<std::string> caFile;  // nullopt: the system's roots only
    };
    // The first two have a trusted authority but the wrong host name; the third has the right name
    // but an authority that the system does not know.
    const Case cases[] = {
        {"implicit", MailSecurity::ImplicitTls, otherName, certificates->caFile().string()},
        {"starttls", MailSecurity::StartTls, otherName, certificates->caFile().string()},
        {"implicit", MailSecurity::ImplicitTls, rightName, std::nullopt},
    };
    for (const Case& c : cases) {
        // Takes the place of the fixture's roots for this round, so it has to live until the send
        // is over.
        test_only::ScopedMailRoots trust(c.caFile);
        auto smtp = startServer(c.tls, c.certificate);
        try {
            SendMailSecurely(server(smtp->port(), c.security), message);
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "sent to a server whose certificate failed: " << c.tls;
        } catch (const MailError& error) {
            EXPECT_NE(std::string(error.what()).find("certificate failed verification"),
                      std::string::npos)
                << error.what();
        }
        for (const std::string& command : commands()) {
            // Verbs received over TLS are recorded with "(TLS)" after them, so this also shows
            // that nothing was sent through the encrypted channel.
            EXPECT_TRUE(command == "EHLO" || command == "STARTTLS") << command << " was sent";
        }
        EXPECT_TRUE(recorded().empty());
    }
}

TEST_F(SecureSmtpTest, BadSettingsAreRefusedBeforeConnecting) {
    auto smtp = startServer("", nullptr);
    // A log-in without encryption would show the password on the wire, so this combination is
    // refused as a setting.
    SecureSmtpServer plainLogIn = server(smtp->port(), MailSecurity::None);
    SecureSmtpServer hostWithPath = server(smtp->port(), MailSecurity::StartTls);
    // The slash and the at sign have meanings of their own in a URL, so they may not be part of a
    // host name.
    hostWithPath.host = "127.0.0.1/x@evil.test";
    for (const SecureSmtpServer& bad : {plainLogIn, hostWithPath}) {
        EXPECT_THROW(SendMailSecurely(bad, message), MailError) << bad.host;
    }
    // Not even an EHLO arrived, so the refusal came before any talk with the server.
    EXPECT_TRUE(commands().empty());
}

}  // namespace
}  // namespace quorvane::platform
