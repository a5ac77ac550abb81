#include "platform/mail.h"
#include "platform/text_connection.h"

namespace quorvane::platform {
namespace {

class SmtpDialogue {
public:
    explicit SmtpDialogue(TextConnection& connection) : connection_(connection) {}

    // Reads one reply (its last line has a blank after the code) and checks
    // its class: 2 for done, 3 for "go on".
    void expect(const char* step, char wantedClass) {
        std::string reply;
        std::string line;
        connection_.startReply();
        int lines = 0;
        do {
            if (++lines > kMaxReplyLines) {
                throw MailError(
                    Reason{ReasonKind::MailTooManyLines, {step, std::to_string(kMaxReplyLines)}});
            }
            line = ReadReplyLine(step);
            reply += (reply.empty() ? "" : " ") + line;
        } while (line.size() > 3 && line[3] == '-');
        if (reply.empty() || reply[0] != wantedClass) {
            throw MailError(Reason{ReasonKind::MailRefused, {"SMTP", step, reply}});
        }
    }

    void command(const std::string& line, const char* step, char wantedClass) {
        connection_.sendLine(line);
        expect(step, wantedClass);
    }

private:
    // A silent or lost server is told apart by the step it failed at.
    std::string ReadReplyLine(const char* step) {
        try {
            return connection_.readLine();
        } catch (const MailCancelled&) {
            throw;
        } catch (const MailError& error) {
            throw MailError(Reason{ReasonKind::MailStep, {"SMTP", step}, {error.why()}});
        }
    }

    TextConnection& connection_;
};

}  // namespace

void SendMail(const SmtpServer& server, const MailMessage& message) {
    RequireSingleLine(server.heloName, "The user name");
    RequireSingleLine(message.sender, "The sender's address");
    for (const auto& recipient : message.recipients) {
        RequireSingleLine(recipient, "A recipient's address");
    }
    const std::string data = DotStuff(
        BuildMimeMessage(message, NewMimeBoundary(), MailDateNow(), NewMessageId(message.sender)));

    TextConnection connection(server.host, server.port,
                              {server.timeoutMs, server.exchangeLimitMs, server.cancelled});
    SmtpDialogue smtp(connection);
    smtp.expect("greeting", '2');
    smtp.command("HELO " + server.heloName, "HELO", '2');
    smtp.command("MAIL FROM:<" + message.sender + ">", "MAIL FROM", '2');
    for (const auto& recipient : message.recipients) {
        // A blank line in the address list is no address.
        if (!recipient.empty()) {
            smtp.command("RCPT TO:<" + recipient + ">", "RCPT TO", '2');
        }
    }
    smtp.command("DATA", "DATA", '3');
    try {
        connection.send(data);
    } catch (const MailCancelled&) {
        throw;
    } catch (const MailError& error) {
        throw MailError(Reason{ReasonKind::MailMessageStep, {}, {error.why()}});
    }
    smtp.expect("message", '2');
    // The server has taken the message: a QUIT that goes wrong changes
    // nothing about its delivery, so it is no failure of the send.
    try {
        smtp.command("QUIT", "QUIT", '2');
    } catch (const MailCancelled&) {
        throw;
    } catch (const MailError&) {
    }
}

}  // namespace quorvane::platform
