// Servers that misbehave on purpose (tests/servers/fault_server.py): every
// fault ends in an error that says what happened, within the time-out set,
// never in a hang.
#include "platform/http_client.h"
#include "platform/mail.h"
#include "support/servers.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quorvane::platform {
namespace {

const std::string kFaultServer = std::string(QUORVANE_TEST_SERVERS_DIR) + "/fault_server.py";
// Well above the pauses of a loaded machine, so only a real stall ends in it.
constexpr long kTimeoutMs = 1000;
// Five times kTimeoutMs, so a call may wait out a stall on a busy machine and still pass, while a
// hang fails the check.
constexpr auto kPromptly = std::chrono::seconds(5);

// The arguments name the protocol, the fault and, for mail, the step it strikes at, as in "smtp",
// "stall", "RCPT". The process object is built directly in the caller's variable, so it is never
// copied.
test::ServerProcess FaultServer(const std::vector<std::string>& args) {
    std::vector<std::string> command{"/usr/bin/python3", kFaultServer};
    command.insert(command.end(), args.begin(), args.end());
    return test::ServerProcess(command, true);
}

// Runs the action and returns the text of its exception, or an empty string if it threw nothing,
// which is how the mail tests recognise success. The time is checked in both cases, so a success
// that comes too late fails as well.
template <typename Action>
std::string ErrorOf(Action action) {
    const auto start = std::chrono::steady_clock::now();
    std::string message;
    try {
        action();
    } catch (const std::exception& error) {
        message = error.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, kPromptly);
    return message;
}

TEST(HttpFaults, EachFailsWithItsReasonAndNoHang) {
    struct Case {
        std::string fault;
        std::string reason;
    };
    const Case cases[] = {
        {"silent", "Read timed out"},
        {"cut", "HTTP request failed"},
        {"loop", "redirect"},
        {"huge-header", "HTTP request failed"},
        {"huge-body", "longer than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case gets a new server and a new client, so no connection or setting carries over
        // from the fault before.
        test::ServerProcess server = FaultServer({"http", c.fault});
        HttpClient client;
        client.setReadTimeoutMs(kTimeoutMs);
        // 1 << 20 is 1048576, the number that the reason for "huge-body" must contain.
        client.setMaxBodyBytes(1 << 20);
        const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/loop";
        const std::string error = ErrorOf([&] { client.get(url); });
        // An unexpected success fails here too, because no reason can be found in an empty error.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(MailFaults, SmtpStallsAndDropsFailAtTheirStepExceptAfterTheMessageIsTaken) {
    struct Case {
        std::string step;
        std::string named;  // empty: the send succeeds
    };
    // The step "." is the line that ends the content, so a fault there is reported for the
    // message. At QUIT the server has already taken the mail, and an error then would tell the
    // caller that a delivered message had failed.
    const Case cases[] = {
        {"greeting", "SMTP greeting"},
        {"HELO", "SMTP HELO"},
        {"MAIL", "SMTP MAIL FROM"},
        {"RCPT", "SMTP RCPT TO"},
        {"DATA", "SMTP DATA"},
        {".", "SMTP message"},
        {"QUIT", ""},
    };
    const MailMessage message{"a@example.test", {"b@example.test"}, "s", "body", {}};
    for (const char* fault : {"stall", "drop"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(fault) + " at " + c.step);
            test::ServerProcess server = FaultServer({"smtp", fault, c.step});
            const std::string error = ErrorOf([&] {
                SendMail({"127.0.0.1", server.port(), "user", kTimeoutMs}, message);
            });
            if (c.named.empty()) {
                EXPECT_EQ(error, "");
            } else {
                // The step must be followed by a colon or a space, so a longer word that merely
                // starts the same way does not pass.
                EXPECT_TRUE(error.starts_with(c.named + ":") || error.starts_with(c.named + " "))
                    << error;
            }
        }
    }
}

TEST(MailFaults, Pop3StallsAndDropsFailAtTheirStepUntilLoggedIn) {
    struct Case {
        std::string step;
        std::string named;  // empty: the log-in succeeds
    };
    // LIST still counts towards the log-in, so a fault there is an error although the password was
    // accepted. Once LIST is answered, a fault at QUIT must not undo the success.
    const Case cases[] = {
        {"greeting", "POP3 greeting"}, {"USER", "POP3 USER"}, {"PASS", "POP3 PASS"},
        {"LIST", "POP3 LIST"},         {"QUIT", ""},
    };
    for (const char* fault : {"stall", "drop"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(fault) + " at " + c.step);
            test::ServerProcess server = FaultServer({"pop3", fault, c.step});
            const std::string error = ErrorOf([&] {
                Pop3LogIn({"127.0.0.1", server.port(), "user", "secret", kTimeoutMs});
            });
            if (c.named.empty()) {
                EXPECT_EQ(error, "");
            } else {
                // Unlike the SMTP check, this one wants the colon directly after the step.
                EXPECT_TRUE(error.starts_with(c.named + ":")) << error;
            }
        }
    }
}

}  // namespace
}  // namespace quorvane::platform
