#pragma once

#include "shared/reason.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Sending one report by mail and the POP3 log-in some servers want before
// they accept mail. Texts are code page 1251.
namespace quorvane::platform {

// A failed exchange; the message says which step failed and what the server
// answered.
class MailError : public ReasonedError {
public:
    using ReasonedError::ReasonedError;
};

// The exchange was stopped from outside (the program closing): no verdict on
// the mail, which is to be tried again.
class MailCancelled : public MailError {
public:
    using MailError::MailError;
};

// The longest a whole exchange may take, the message's data included, from
// the connect to QUIT; a server that keeps it going longer is cut off.
inline constexpr long kMailExchangeLimitMs = 10 * 60 * 1000;

struct MailAttachment {
    std::string fileName;
    std::string content;
    std::string contentType = "text/html";
};

struct MailMessage {
    std::string sender;                   // From and Reply-To
    std::vector<std::string> recipients;  // To, in order; duplicates are kept
    std::string subject;
    std::string body;  // plain us-ascii text
    std::vector<MailAttachment> attachments;
};

struct SmtpServer {
    std::string host;
    int port = 25;
    std::string heloName;  // the user id we greet with
    long timeoutMs = 60000;  // for each reply
    long exchangeLimitMs = kMailExchangeLimitMs;
    const std::atomic<bool>* cancelled = nullptr;  // set: the exchange ends at once
};

// How the secure way reaches the server: plain text, TLS after STARTTLS
// (never falling back to plain text), or TLS from the first byte.
enum class MailSecurity { None, StartTls, ImplicitTls };

// The port a server of that kind usually listens on: 25, 587 or 465.
int DefaultSmtpPort(MailSecurity security);

struct SecureSmtpServer {
    std::string host;
    int port = 587;
    MailSecurity security = MailSecurity::StartTls;
    std::string user;  // empty: no log-in
    std::string password;
    long timeoutMs = 60000;  // for the connect and each reply
    long exchangeLimitMs = kMailExchangeLimitMs;
    const std::atomic<bool>* cancelled = nullptr;
};

struct Pop3Account {
    std::string host;
    int port = 110;
    std::string user;
    std::string password;
    long timeoutMs = 60000;  // for each reply
    long exchangeLimitMs = kMailExchangeLimitMs;
    const std::atomic<bool>* cancelled = nullptr;
};

// The whole message as it goes after DATA, before dot-stuffing. Date is an
// RFC 5322 date text, messageId the Message-ID's text within its brackets.
std::string BuildMimeMessage(const MailMessage& message, std::string_view boundary,
                             std::string_view date, std::string_view messageId);

// A Message-ID of its own for each message, "<unique>@<domain>": the domain
// of the sender's address, or this machine's name where the address gives
// none. Large receivers refuse mail without one.
std::string NewMessageId(std::string_view sender);

// The message with every line ended by CR LF (a bare CR or LF included).
std::string CrLfLines(std::string_view message);

// The current time as an RFC 5322 date text (in English, whatever the
// locale), and a fresh multipart boundary.
std::string MailDateNow();
std::string NewMimeBoundary();

// Doubles a leading dot on every line and ends the text with the lone-dot
// line, as the DATA phase requires.
std::string DotStuff(std::string_view message);

// Greets with HELO (servers must see HELO, not EHLO), sends the envelope and
// the message, and quits. No SMTP authentication.
void SendMail(const SmtpServer& server, const MailMessage& message);

// The same message through libcurl's own SMTP: EHLO, STARTTLS or implicit
// TLS, and AUTH when a user is given. The server's certificate is verified
// against the system's trusted roots (libcurl's CA bundle, or Windows'
// certificate store through Schannel). A log-in is refused without TLS, so the
// password never travels in the clear; it never appears in an error.
void SendMailSecurely(const SecureSmtpServer& server, const MailMessage& message);

// USER, PASS, LIST, QUIT.
void Pop3LogIn(const Pop3Account& account);

}  // namespace quorvane::platform
