// Servers that misbehave on purpose (tests/servers/fault_server.py): every
// fault ends in an error that says what happened, within the time-out set,
// never in a hang.
#include "platform/http_client.h"
#include "platform/mail.h"
#include "support/servers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace quorvane::platform {
namespace {

const std::string kFaultServer = std::string(QUORVANE_TEST_SERVERS_DIR) + "/fault_server.py";
// Well above the pauses of a loaded machine, so only a real stall ends in it.
constexpr long kTimeoutMs = 1000;
// An upper bound for one whole action, five times the time-out above, since one action may wait
// more than once. The limits meant to strike in these tests lie between 1000 and 1500 ms, so they
// fit well inside it, while the limits of 30 and 60 seconds given elsewhere do not.
constexpr auto kPromptly = std::chrono::seconds(5);

// The interpreter and the script come first and the caller's words after them, so a test names
// only the protocol, the fault and, for mail, the step at which it strikes. The interpreter is
// taken from a fixed path, not looked up in PATH.
test::ServerProcess FaultServer(const std::vector<std::string>& args) {
    std::vector<std::string> command{"/usr/bin/python3", kFaultServer};
    command.insert(command.end(), args.begin(), args.end());
    return test::ServerProcess(command, true);
}

// Runs the action and turns its outcome into text: the message of a std::exception, or an empty
// string when the action returned normally. The tests below therefore read "" as success. The time
// is measured after the action has returned, so ending a stall is left to the limits the action
// was given.
template <typename Action>
std::string ErrorOf(Action action) {
    const auto start = std::chrono::steady_clock::now();
    std::string message;
    try {
        action();
    } catch (const std::exception& error) {
        message = error.what();
    }
    // A non-fatal check, because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value. The message still reaches the caller when the action was too slow.
    EXPECT_LT(std::chrono::steady_clock::now() - start, kPromptly);
    return message;
}

TEST(HttpFaults, EachFailsWithItsReasonAndNoHang) {
    struct Case {
        std::string fault;
        std::string reason;
    };
    // The reason is looked for anywhere in the message, so the client may word the rest freely.
    const Case cases[] = {
        {"silent", "Read timed out"},
        {"cut", "HTTP request failed"},
        {"loop", "redirect"},
        {"huge-header", "HTTP request failed"},
        {"huge-body", "longer than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A new server and a new client for each fault, so nothing left from one broken exchange
        // can colour the next.
        test::ServerProcess server = FaultServer({"http", c.fault});
        HttpClient client;
        client.setReadTimeoutMs(kTimeoutMs);
        // 1 << 20 is 1048576, the very number the "huge-body" case expects to read in the message.
        // Change both together.
        client.setMaxBodyBytes(1 << 20);
        // The same path is asked for in every case: the fault is chosen by the server's argument,
        // not by the address.
        const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/loop";
        const std::string error = ErrorOf([&] { client.get(url); });
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Runs seven steps under two faults, fourteen exchanges in all. Up to the final "." the error has
// to begin with the step that failed. By QUIT the server has taken the message, so a fault there
// must not become an error, or a message already taken would be reported as failed.
TEST(MailFaults, SmtpStallsAndDropsFailAtTheirStepExceptAfterTheMessageIsTaken) {
    struct Case {
        std::string step;
        std::string named;  // empty: the send succeeds
    };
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
                // A colon or a space has to follow the name, so it is matched as a whole: a
                // message beginning "SMTP DATAX" would not pass for "SMTP DATA".
                EXPECT_TRUE(error.starts_with(c.named + ":") || error.starts_with(c.named + " "))
                    << error;
            }
        }
    }
}

// The same scheme as for SMTP, with five steps and two faults. LIST after the password still
// counts as part of the log-in and must fail by name; only a fault at QUIT is passed over. Here
// nothing but a colon may follow the step's name.
TEST(MailFaults, Pop3StallsAndDropsFailAtTheirStepUntilLoggedIn) {
    struct Case {
        std::string step;
        std::string named;  // empty: the log-in succeeds
    };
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
                EXPECT_TRUE(error.starts_with(c.named + ":")) << error;
            }
        }
    }
}

// Servers that never finish a reply: a trickle of lines, lines as fast as
// they can go, one line without an end. Each limit strikes in its own time
// and says which it was; the trickle must not renew the wait at every line.
TEST(MailFaults, RepliesThatNeverEndAreCutOffByTheirLimit) {
    struct Case {
        std::string protocol;
        std::string fault;
        std::string step;
        // The limit for one reply. Where it is meant to strike it is 1000 and the exchange limit
        // is 60000, so the two cannot be confused.
        long replyMs;
        // The limit for the whole exchange. Set to 1500 against a reply limit of 4000, it is the
        // first to run out.
        long exchangeMs;
        // Compared as a beginning, not as the whole message, which is why the last row can leave
        // out the "(1 s)" that the other time-outs spell out.
        std::string error;
    };
    const Case cases[] = {
        {"smtp", "trickle", "greeting", 1000, 60000,
         "SMTP greeting: Timed out waiting for the server (1 s)"},
        {"smtp", "trickle", "HELO", 4000, 1500,
         "SMTP HELO: Cut off: the exchange took longer than 1500 ms"},
        {"smtp", "many-lines", "MAIL", 4000, 60000,
         "SMTP MAIL FROM: a reply of more than 100 lines"},
        {"smtp", "long-line", "greeting", 4000, 60000,
         "SMTP greeting: A reply line longer than 4096 bytes"},
        {"smtp", "long-line", ".", 4000, 60000,
         "SMTP message: A reply line longer than 4096 bytes"},
        {"pop3", "trickle", "LIST", 1000, 60000,
         "POP3 LIST: Timed out waiting for the server (1 s)"},
        {"pop3", "trickle", "LIST", 4000, 1500,
         "POP3 LIST: Cut off: the exchange took longer than 1500 ms"},
        {"pop3", "many-lines", "LIST", 4000, 60000,
         "POP3 LIST: a listing of more than 100000 lines"},
        {"pop3", "long-line", "greeting", 4000, 60000,
         "POP3 greeting: A reply line longer than 4096 bytes"},
        {"pop3", "trickle", "USER", 1000, 60000, "POP3 USER: Timed out waiting for the server"},
    };
    const MailMessage message{"a@example.test", {"b@example.test"}, "s", "body", {}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol + " " + c.fault + " at " + c.step);
        test::ServerProcess server = FaultServer({c.protocol, c.fault, c.step, "100"});
        const std::string error = ErrorOf([&] {
            // Any protocol other than "smtp" goes to the POP3 client, so a row for a third
            // protocol needs a branch of its own.
            if (c.protocol == "smtp") {
                SendMail({"127.0.0.1", server.port(), "user", c.replyMs, c.exchangeMs}, message);
            } else {
                Pop3LogIn({"127.0.0.1", server.port(), "user", "secret", c.replyMs, c.exchangeMs});
            }
        });
        EXPECT_TRUE(error.starts_with(c.error)) << error;
    }
}

// A mailbox of many messages lists a line for each: the log-in holds.
TEST(MailFaults, AFullMailboxStillLogsIn) {
    // The 5000 given to the server lies far below the 100000 lines at which the test above expects
    // LIST to be refused, and far above the 100 lines allowed to an SMTP reply. One limit shared
    // by both protocols would fail here.
    test::ServerProcess server = FaultServer({"pop3", "mailbox", "LIST", "5000"});
    EXPECT_EQ(ErrorOf([&] {
                  Pop3LogIn({"127.0.0.1", server.port(), "user", "secret", 4000, 60000});
              }),
              "");
}

TEST(MailFaults, TheSecureWayIsCutOffAfterItsWholeExchangeLimit) {
    test::ServerProcess server = FaultServer({"smtp", "trickle", "greeting", "100"});
    SecureSmtpServer secure;
    secure.host = "127.0.0.1";
    secure.port = server.port();
    secure.security = MailSecurity::None;
    // Longer than the exchange limit on the next line, so only the limit on the whole exchange can
    // end this send: 1500 ms pass before 4000 ms do.
    secure.timeoutMs = 4000;
    secure.exchangeLimitMs = 1500;
    const MailMessage message{"a@example.test", {"b@example.test"}, "s", "body", {}};
    const std::string error = ErrorOf([&] { SendMailSecurely(secure, message); });
    // The whole text is compared. This way of sending names no step, unlike SendMail, whose
    // message for the same limit begins with the step.
    EXPECT_EQ(error, "SMTP failed: cut off: the exchange took longer than 1500 ms");
}

// Closing the program stops a send at once, whatever the server does, and
// says it was stopped rather than failed.
TEST(MailFaults, AStoppedSendEndsAtOnceAsStopped) {
    const MailMessage message{"a@example.test", {"b@example.test"}, "s", "body", {}};
    // Three ways to wait on a server, brought to one signature so that one loop can drive them.
    // Where limits are given they are 30 and 60 seconds, far beyond the five that ErrorOf allows,
    // so a prompt end can come only from the flag.
    const std::function<void(int port, const std::atomic<bool>*)> sends[] = {
        [&](int port, const std::atomic<bool>* stop) {
            SendMail({"127.0.0.1", port, "user", 30000, 60000, stop}, message);
        },
        [&](int port, const std::atomic<bool>* stop) {
            Pop3LogIn({"127.0.0.1", port, "user", "secret", 30000, 60000, stop});
        },
        [&](int port, const std::atomic<bool>* stop) {
            SecureSmtpServer secure;
            secure.host = "127.0.0.1";
            secure.port = port;
            secure.security = MailSecurity::None;
            secure.timeoutMs = 30000;
            secure.cancelled = stop;
            SendMailSecurely(secure, message);
        },
    };
    // Matched to the senders above by position. A new sender needs its protocol at the same index
    // here and a higher count in the loop.
    const char* protocols[] = {"smtp", "pop3", "smtp"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        test::ServerProcess server = FaultServer({protocols[i], "stall", "greeting"});
        // Lent by address to both the sender and the closing thread, so it is declared before the
        // thread and has to outlive it.
        std::atomic<bool> stop{false};
        std::thread closer([&] {
            // The pause lets the send get as far as waiting for the greeting, so the flag is
            // raised in the middle of a wait and not before the start.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stop = true;
        });
        bool stopped = false;
        const std::string error = ErrorOf([&] {
            // The cancellation is caught inside the action, so ErrorOf sees a normal return. Any
            // other exception passes on to ErrorOf, and its message then explains the failed check
            // below.
            try {
                sends[i](server.port(), &stop);
            } catch (const MailCancelled&) {
                stopped = true;
            }
        });
        // Joined before the end of the loop's body: destroying a thread that is still joinable
        // ends the whole program through std::terminate.
        closer.join();
        EXPECT_TRUE(stopped) << error;
    }
}

}  // namespace
}  // namespace quorvane::platform
