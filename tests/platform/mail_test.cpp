/*
 * Tests sending mail over SMTP and logging in over POP3 against small server processes on
 * 127.0.0.1. A test starts a server, connects to the port it reports, and then reads back what the
 * server recorded or inspects the MailError thrown. The SMTP server writes its messages into the
 * fixture's record folder, and Values picks single fields out of them. Dot stuffing is tested
 * directly, without a server.
 */
#include "platform/mail.h"

#include "mail_record.h"
#include "platform/host_name.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "support/servers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;
using test_record::Values;

const std::string kServers = QUORVANE_TEST_SERVERS_DIR;

std::string Hex(std::string_view bytes) {
    static const char* const digits = "0123456789abcdef";
    std::string out;
    // The byte must be unsigned: as a signed char, 0xC0 would be negative and index before the
    // digits. Here it gives digits[12] and digits[0], "c0".
    for (unsigned char byte : bytes) {
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

// Lines of the first message the SMTP test server recorded; the server
// records a message before it accepts it.
LineList RecordedMessage(const test::TempDir& record) {
    return LoadLines((record / "message-0.txt").string());
}

class SmtpTest : public testing::Test {
protected:
    std::unique_ptr<test::ServerProcess> startServer(const std::string& refuse = "") {
        std::vector<std::string> command = {"/usr/bin/python3", kServers + "/smtp_server.py",
                                            "--record", record.str()};
        if (!refuse.empty()) {
            command.insert(command.end(), {"--refuse", refuse});
        }
        return std::make_unique<test::ServerProcess>(command, true);
    }

    // The name is what the server receives in HELO; the last value is the time-out in
    // milliseconds.
    SmtpServer server(int port) const { return {"127.0.0.1", port, "report-user", 5000}; }

    test::TempDir record;
    // One recipient is listed twice on purpose, as repeats are passed on and not merged. The
    // attachment has a line of a single dot and one starting with two, which must survive the trip
    // unchanged.
    MailMessage message{"sender@example.test",
                        {"x@example.test", "y@example.test", "x@example.test"},
                        "a.vsq",
                        "",
                        {{"a.vsq.html", "<html>\r\n.\r\n..dots\r\n\xC0\xFF\x00</html>"}}};
};

TEST_F(SmtpTest, SendsHeloEnvelopeAndAttachmentIntact) {
    message.attachments[0].content += std::string(5000, 'z');  // several base64 lines
    auto smtp = startServer();
    SendMail(server(smtp->port()), message);

    const LineList got = RecordedMessage(record);
    EXPECT_EQ(Values(got, "helo"), LineList{"report-user"});
    EXPECT_EQ(Values(got, "mail_from"), LineList{"sender@example.test"});
    EXPECT_EQ(Values(got, "rcpt"),
              (LineList{"x@example.test", "y@example.test", "x@example.test"}));
    EXPECT_EQ(Values(got, "from"), LineList{"sender@example.test"});
    EXPECT_EQ(Values(got, "reply-to"), LineList{"sender@example.test"});
    EXPECT_EQ(Values(got, "subject"), LineList{"a.vsq"});
    EXPECT_EQ(Values(got, "text"), LineList{"text/plain us-ascii "});
    // The record holds the file name, a space and the content in hex, so line breaks and bytes
    // above 7F can be compared exactly in a file of text lines.
    EXPECT_EQ(Values(got, "attachment"),
              LineList{"a.vsq.html " + Hex(message.attachments[0].content)});
}

// Receivers refuse mail without a Message-ID; each message gets its own,
// by either way, under the sender's domain or this machine's name.
TEST_F(SmtpTest, EveryMessageCarriesAWellFormedMessageIdOfItsOwn) {
    const std::string host = LocalHostName();
    const std::string machine = host.empty() || host.find('.') == 0 ? "localhost" : host;
    // The domain follows the sender's when there is one. A sender without "@" or with an address
    // in brackets has no domain name to use, so the machine's name is expected instead.
    const struct {
        bool secure;
        std::string sender;
        std::string domain;
    } cases[] = {
        {false, "sender@example.test", "example.test"},
        {true, "sender@example.test", "example.test"},
        {false, "sender", machine},
        {true, "sender@[127.0.0.1]", machine},
    };
    // One server takes all the messages and numbers its files from message-0.txt, so n must go up
    // by one for each case.
    auto smtp = startServer();
    std::set<std::string> ids;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sender + (c.secure ? " (secure)" : ""));
        message.sender = c.sender;
        if (c.secure) {
            SecureSmtpServer plain;
            plain.host = "127.0.0.1";
            plain.port = smtp->port();
            // No encryption here: "secure" only selects the other sending function, which can then
            // talk to the same plain server.
            plain.security = MailSecurity::None;
            SendMailSecurely(plain, message);
        } else {
            SendMail(server(smtp->port()), message);
        }
        const LineList got =
            LoadLines((record / ("message-" + std::to_string(n++) + ".txt")).string());
        // An ASSERT, since the next line takes element 0, which an empty list does not have.
        ASSERT_EQ(Values(got, "message-id").size(), 1u);
        const std::string id = Values(got, "message-id")[0];
        // The pattern checks the two hex parts and takes any domain; ends_with then compares the
        // domain literally, so its dots and brackets need no escaping.
        EXPECT_TRUE(std::regex_match(id, std::regex("<[0-9a-f]+\\.[0-9a-f]+@(.+)>")) &&
                    id.ends_with("@" + c.domain + ">"))
            << id;
        EXPECT_EQ(Values(got, "date").size(), 1u);
        ids.insert(id);
    }
    // The set drops repeats, so its size matches the number of cases only if every id differs.
    EXPECT_EQ(ids.size(), std::size(cases)) << "a Message-ID came twice";
}

TEST_F(SmtpTest, CyrillicSubjectAndFileNameArriveReadable) {
    // The message takes code page 1251 bytes, while the record is compared with UTF-8 literals:
    // "П" goes in as CF and is expected as D0 9F.
    message.subject = "\xCF\xF0\xEE\xE5\xEA\xF2.vsq";  // "Проект.vsq"
    message.attachments[0].fileName = message.subject + ".html";
    auto smtp = startServer();
    SendMail(server(smtp->port()), message);

    const LineList got = RecordedMessage(record);
    EXPECT_EQ(Values(got, "subject"), LineList{"Проект.vsq"});
    ASSERT_EQ(Values(got, "attachment").size(), 1u);
    EXPECT_TRUE(Values(got, "attachment")[0].starts_with("Проект.vsq.html "));
}

TEST_F(SmtpTest, RefusalsAndMissingServersAreErrorsNamingTheStep) {
    for (const std::string refuse : {"greeting", "rcpt", "data"}) {
        auto smtp = startServer(refuse);
        try {
            SendMail(server(smtp->port()), message);
            // Not FAIL, which would leave the test and skip the remaining refusals.
            ADD_FAILURE() << "sent despite the refused " << refuse;
        } catch (const MailError& error) {
            const std::string text = error.what();
            const std::string step = refuse == "rcpt"   ? "RCPT TO"
                                     : refuse == "data" ? "message"
                                                        : "greeting";
            EXPECT_NE(text.find(step), std::string::npos) << text;
        }
    }
    // Starting a server and stopping it yields a port on which nothing listens any more.
    auto stopped = startServer();
    const int port = stopped->port();
    stopped->stop();
    EXPECT_THROW(SendMail(server(port), message), MailError);
}

TEST_F(SmtpTest, NoRecipientAtAllIsRefusedByTheServer) {
    message.recipients = {"", ""};  // blank lines of the address box
    auto smtp = startServer();
    EXPECT_THROW(SendMail(server(smtp->port()), message), MailError);
    EXPECT_FALSE(fs::exists(record / "message-0.txt"));
}

TEST_F(SmtpTest, LineBreaksInAddressesCannotAddCommands) {
    // Placed unchanged between "<" and ">", this single address would become two RCPT TO lines.
    // The send must fail, and the absent file shows that no message was recorded.
    message.recipients = {"x@example.test>\r\nRCPT TO:<victim@example.test"};
    auto smtp = startServer();
    EXPECT_THROW(SendMail(server(smtp->port()), message), MailError);
    EXPECT_FALSE(fs::exists(record / "message-0.txt"));
}

TEST(MailTimeout, ASilentServerTimesOut) {
    // Port 0 lets the system pick a free port, which is printed and flushed at once so the test
    // can read it. The script then accepts a connection and sends no greeting. Keeping the result
    // in c holds the connection open; otherwise the client would see it closed instead of timing
    // out.
    test::ServerProcess silent({"/usr/bin/python3", "-c",
                                "import socket,time\n"
                                "s=socket.socket(); s.bind(('127.0.0.1',0)); s.listen()\n"
                                "print(s.getsockname()[1], flush=True)\n"
                                "c=s.accept(); time.sleep(60)\n"},
                               true);
    const auto start = std::chrono::steady_clock::now();
    try {
        SendMail({"127.0.0.1", silent.port(), "u", 300}, {"a@b", {"c@d"}, "s", "", {}});
        FAIL() << "no time-out";
    } catch (const MailError& error) {
        EXPECT_NE(std::string(error.what()).find("Timed out"), std::string::npos);
    }
    // Well above the 300 ms time-out, to allow for a slow machine, and far below the 60 s the
    // server sleeps.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(MailMessage, DotStuffingAndLineEnds) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Any of CR LF, LF or CR ends a line and comes out as CR LF, a missing last line end is added,
    // and a lone dot line closes the text. Only a dot at the start of a line is doubled: "a\n.\nb"
    // gives the lines "a", "..", "b" and the closing ".", while "x.y" keeps its single dot.
    for (const Case& c : {Case{"", ".\r\n"}, Case{"a", "a\r\n.\r\n"},
                          Case{".a\r\n", "..a\r\n.\r\n"}, Case{"a\n.\nb", "a\r\n..\r\nb\r\n.\r\n"},
                          Case{"a\r.b", "a\r\n..b\r\n.\r\n"}, Case{"x.y\r\n", "x.y\r\n.\r\n"}}) {
        EXPECT_EQ(DotStuff(c.in), c.out) << testing::PrintToString(c.in);
    }
}

class Pop3Test : public testing::Test {
protected:
    void SetUp() override {
        fs::permissions(folder.path(), fs::perms::all);
        server = std::make_unique<test::ServerProcess>(
            std::vector<std::string>{kServers + "/pop3_server.sh", (folder / "pop").string(), "bob",
                                     "s3cret"},
            true);
    }

    test::TempDir folder;
    // Declared after folder, so it is destroyed first, while the folder it was given still exists.
    std::unique_ptr<test::ServerProcess> server;
};

TEST_F(Pop3Test, LogsInWithTheRightPasswordOnly) {
    EXPECT_NO_THROW(Pop3LogIn({"127.0.0.1", server->port(), "bob", "s3cret", 10000}));
    try {
        Pop3LogIn({"127.0.0.1", server->port(), "bob", "wrong", 10000});
        FAIL() << "logged in with a wrong password";
    } catch (const MailError& error) {
        // The error must name the refused step, PASS. As the rejected password is the word
        // "wrong", the message may not use that word in any sense.
        EXPECT_NE(std::string(error.what()).find("PASS"), std::string::npos);
        EXPECT_EQ(std::string(error.what()).find("wrong"), std::string::npos)
            << "the password must not appear in the message";
    }
}

}  // namespace
}  // namespace quorvane::platform
