#include "platform/mail.h"
#include "platform/text_connection.h"

namespace quorvane::platform {
namespace {

// The listing is a line per message on the server, read and let go: a full
// mailbox is no fault, so it is bounded by lines far beyond any mailbox and,
// like every reply, by the reply's time-out and the exchange's limit.
constexpr int kMaxListingLines = 100000;

std::string ReadReplyLine(TextConnection& connection, const char* step) {
    try {
        return connection.readLine();
    } catch (const MailCancelled&) {
        throw;
    } catch (const MailError& error) {
        throw MailError(Reason{ReasonKind::MailStep, {"POP3", step}, {error.why()}});
    }
}

void ExpectOk(TextConnection& connection, const char* step) {
    connection.startReply();
    const std::string reply = ReadReplyLine(connection, step);
    if (!reply.starts_with("+OK")) {
        throw MailError(Reason{ReasonKind::MailRefused, {"POP3", step, reply}});
    }
}

}  // namespace

void Pop3LogIn(const Pop3Account& account) {
    RequireSingleLine(account.user, "The user name");
    RequireSingleLine(account.password, "The password");

    TextConnection connection(account.host, account.port,
                              {account.timeoutMs, account.exchangeLimitMs, account.cancelled});
    ExpectOk(connection, "greeting");
    connection.sendLine("USER " + account.user);
    ExpectOk(connection, "USER");
    connection.sendLine("PASS " + account.password);
    ExpectOk(connection, "PASS");
    connection.sendLine("LIST");
    ExpectOk(connection, "LIST");
    for (int lines = 0;;) {
        if (++lines > kMaxListingLines) {
            throw MailError(
                Reason{ReasonKind::MailListingTooLong, {std::to_string(kMaxListingLines)}});
        }
        if (ReadReplyLine(connection, "LIST") == ".") {
            break;
        }
    }
    // Logged in is what the server needed; a QUIT that goes wrong undoes
    // nothing, since nothing was marked for deletion.
    try {
        connection.sendLine("QUIT");
        ExpectOk(connection, "QUIT");
    } catch (const MailCancelled&) {
        throw;
    } catch (const MailError&) {
    }
}

}  // namespace quorvane::platform
