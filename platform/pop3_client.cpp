#include "platform/mail.h"
#include "platform/text_connection.h"

namespace quorvane::platform {
namespace {

void ExpectOk(TextConnection& connection, const char* step) {
    const std::string reply = connection.readLine();
    if (!reply.starts_with("+OK")) {
        throw MailError(std::string("POP3 ") + step + " refused: " + reply);
    }
}

}  // namespace

void Pop3LogIn(const Pop3Account& account) {
    RequireSingleLine(account.user, "The user name");
    RequireSingleLine(account.password, "The password");

    TextConnection connection(account.host, account.port, account.timeoutMs);
    ExpectOk(connection, "greeting");
    connection.sendLine("USER " + account.user);
    ExpectOk(connection, "USER");
    connection.sendLine("PASS " + account.password);
    ExpectOk(connection, "PASS");
    connection.sendLine("LIST");
    ExpectOk(connection, "LIST");
    while (connection.readLine() != ".") {
    }
    connection.sendLine("QUIT");
    ExpectOk(connection, "QUIT");
}

}  // namespace quorvane::platform
