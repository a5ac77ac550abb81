/*
 * Sends one mail message through libcurl's SMTP client, over TLS from the first byte, through
 * STARTTLS, or in plain text when no login is asked for. SendMailSecurely checks every value that
 * goes into the URL or a command first, then builds the recipient list and the message text, and
 * only then sets up a handle and performs the exchange. During the transfer libcurl calls back to
 * fetch the text and to ask about cancellation. What it reports at the end is turned into a
 * MailError with a reason for the log, or into MailCancelled.
 */
#include "platform/mail.h"
#include "platform/mail_roots.h"
#include "platform/text_connection.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <memory>

namespace quorvane::platform {
namespace {

// The host goes into a URL, so it must not be able to change what the URL
// names (a "/", "@" or "?" would).
void RequireHostName(const std::string& host) {
    // A colon is let through for IPv6 addresses, but brackets are not: "::1" passes, "[::1]" is
    // refused, and Url adds the brackets itself. The cast matters because isalnum is undefined for
    // negative values, which bytes above 0x7F have where char is signed.
    const bool valid =
        !host.empty() && std::all_of(host.begin(), host.end(), [](char ch) {
            return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '.' || ch == '-' ||
                   ch == '_' || ch == ':';
        });
    if (!valid) {
        throw MailError(Reason{ReasonKind::MailNotHost, {host}});
    }
}

std::string Url(const SecureSmtpServer& server) {
    const bool ipv6 = server.host.find(':') != std::string::npos;
    const std::string host = ipv6 ? "[" + server.host + "]" : server.host;
    const char* scheme = server.security == MailSecurity::ImplicitTls ? "smtps://" : "smtp://";
    return scheme + host + ":" + std::to_string(server.port) + "/";
}

// Hands out the next piece and shortens the caller's view by it, so the view itself is the read
// position. Once the view is empty it returns 0, which libcurl takes as the end of the upload.
std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* left = static_cast<std::string_view*>(user);
    const std::size_t n = std::min(size * count, left->size());
    std::memcpy(buffer, left->data(), n);
    left->remove_prefix(n);
    return n;
}

// A nonzero result makes libcurl abandon the transfer with CURLE_ABORTED_BY_CALLBACK, which
// SendMailSecurely turns into MailCancelled.
int StopWhenCancelled(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancelled = static_cast<const std::atomic<bool>*>(flag);
    return cancelled != nullptr && cancelled->load() ? 1 : 0;
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What the log line says: why the send ended, in words a user can act on.
Reason FailureText(CURLcode result, const char* detail) {
    // libcurl fills the error buffer only for some failures, so the general text for the code
    // stands in when it is empty. The caller must pass a buffer that starts out zeroed.
    const std::string reason = detail[0] != '\0' ? detail : curl_easy_strerror(result);
    switch (result) {
        case CURLE_USE_SSL_FAILED:
            return Reason{ReasonKind::MailNoStartTls, {reason}};
        case CURLE_PEER_FAILED_VERIFICATION:
            return Reason{ReasonKind::MailCertificate, {reason}};
        case CURLE_SSL_CACERT_BADFILE:
            return Reason{ReasonKind::MailRootsUnreadable, {reason}};
        case CURLE_LOGIN_DENIED:
            return Reason{ReasonKind::MailLoginRefused, {reason}};
        default:
            return Reason{ReasonKind::MailSecureFailed, {reason}};
    }
}

}  // namespace

namespace detail {

// Returned by reference so that a caller can set the path as well as read it. No lock guards it:
// change it only while no send is running.
std::string& MailRootsFile() {
    static std::string file;
    return file;
}

}  // namespace detail

// None leaves the switch instead of returning inside it, so a value outside the enumeration also
// ends at port 25.
int DefaultSmtpPort(MailSecurity security) {
    switch (security) {
        case MailSecurity::StartTls:
            return 587;
        case MailSecurity::ImplicitTls:
            return 465;
        case MailSecurity::None:
            break;
    }
    return 25;
}

void SendMailSecurely(const SecureSmtpServer& server, const MailMessage& message) {
    RequireHostName(server.host);
    RequireSingleLine(message.sender, "The sender's address");
    RequireSingleLine(server.user, "The user name");
    RequireSingleLine(server.password, "The password");
    // Without TLS the password would cross the network readable, so a login is refused before any
    // connection is made.
    if (!server.user.empty() && server.security == MailSecurity::None) {
        throw MailError(Reason{ReasonKind::MailLoginNeedsTls});
    }
    std::unique_ptr<curl_slist, ListDeleter> recipients;
    for (const auto& recipient : message.recipients) {
        RequireSingleLine(recipient, "A recipient's address");
        // A blank line in the address list is no address; duplicates stay.
        if (!recipient.empty()) {
            curl_slist* longer = curl_slist_append(recipients.get(), ("<" + recipient + ">").c_str());
            if (longer == nullptr) {
                throw MailError(Reason{ReasonKind::OutOfMemory});
            }
            // The append returns the head of the list, usually the pointer already held. Calling
            // reset without release first would free the list just extended. When the append
            // fails, the old list is untouched and still owned here.
            recipients.release();
            recipients.reset(longer);
        }
    }
    // The list stays null when there are no recipients or all of them are blank, such as {"", ""}.
    if (!recipients) {
        throw MailError(Reason{ReasonKind::MailNoRecipient});
    }
    // Only the line ends are put right here: libcurl doubles leading dots and sends the closing
    // dot line itself, so dot-stuffing the text as well would alter the message.
    const std::string data = CrLfLines(
        BuildMimeMessage(message, NewMimeBoundary(), MailDateNow(), NewMessageId(message.sender)));

    // Declared after recipients, so it is destroyed before them: libcurl does not copy the
    // recipient list and needs it for as long as the handle may use it.
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        throw MailError(Reason{ReasonKind::MailNoConnection});
    }
    CURL* curl = handle.get();
    const std::string url = Url(server);
    const std::string from = "<" + message.sender + ">";
    // Every wait is bounded: the connection, each reply, and a stalled upload.
    const long timeoutSeconds = std::max(1L, (server.timeoutMs + 999) / 1000);
    std::string_view left = data;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, "");  // mail never goes through a web proxy
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, server.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeoutSeconds);
    // Less than one byte per second over timeoutSeconds counts as stalled; a slow upload that
    // keeps moving goes on until the exchange limit.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, server.exchangeLimitMs);
    // libcurl calls the progress function only when NOPROGRESS is off, so both options are needed.
    if (server.cancelled != nullptr) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, StopWhenCancelled);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, server.cancelled);
    }
    // CURLUSESSL_ALL makes STARTTLS a condition: a server that does not offer it ends the send
    // with CURLE_USE_SSL_FAILED instead of receiving login and message in plain text.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, server.security == MailSecurity::None
                                                ? static_cast<long>(CURLUSESSL_NONE)
                                                : static_cast<long>(CURLUSESSL_ALL));
    // The certificate must lead to a trusted root, and the value 2 also demands that it names the
    // host connected to. A roots file set below changes which roots count, not these checks.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const std::string& roots = detail::MailRootsFile(); !roots.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, roots.c_str());
    }
    if (!server.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, server.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, server.password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &left);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    // Taken right before the transfer, so that the time measured below is the exchange's alone.
    // With a limit of 600000 ms, a time-out after 540000 ms or more is reported as the exchange
    // limit, an earlier one as an ordinary failure.
    const auto start = std::chrono::steady_clock::now();
    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        throw MailCancelled("The send was stopped");
    }
    // The same code says a single reply timed out: only the clock tells them
    // apart, and libcurl's clock runs a little ahead of ours.
    if (result == CURLE_OPERATION_TIMEDOUT &&
        std::chrono::steady_clock::now() - start >=
            std::chrono::milliseconds(server.exchangeLimitMs * 9 / 10)) {
        throw MailError(
            Reason{ReasonKind::MailSecureCutOff, {}, {DurationReason(server.exchangeLimitMs)}});
    }
    if (result != CURLE_OK) {
        throw MailError(FailureText(result, errorText));
    }
}

}  // namespace quorvane::platform
