/*
 * Opens a TCP connection with libcurl and then exchanges raw bytes on it, giving callers whole
 * reply lines. The constructor connects and fixes the end of the whole exchange; startReply sets a
 * deadline that all following readLine calls share until it is called again, while send renews its
 * own whenever bytes move. When libcurl has nothing to read or no room to write, Impl::wait sleeps
 * on the socket until it is ready, a deadline passes or the cancel flag is set. Received bytes
 * collect in one buffer, from which takeLine cuts the lines.
 */
#include "platform/text_connection.h"

#include "platform/mail.h"

#include <curl/curl.h>

#include <algorithm>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/select.h>
#endif

namespace quorvane::platform {
namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks whether it was cancelled.
constexpr auto kCancelCheck = std::chrono::milliseconds(100);

// "::1" becomes "[::1]", while "[::1]" and names without a colon stay as they are. An empty host
// never reaches front(), since the colon is looked for first.
std::string BracketedHost(const std::string& host) {
    return host.find(':') != std::string::npos && host.front() != '[' ? "[" + host + "]" : host;
}

bool IsSet(const std::atomic<bool>* flag) {
    return flag != nullptr && flag->load();
}

int StopWhenCancelled(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return IsSet(static_cast<const std::atomic<bool>*>(flag)) ? 1 : 0;
}

}  // namespace

struct TextConnection::Impl {
    CURL* curl = nullptr;
    curl_socket_t socket = CURL_SOCKET_BAD;
    ConnectionLimits limits;
    Clock::time_point exchangeEnd;
    // Moved by startReply alone, not by each line, so a server cannot stretch a reply by sending
    // its lines slowly.
    Clock::time_point replyEnd;
    std::string buffer;
    std::size_t scanned = 0;  // buffer bytes already known to hold no line end

    Clock::time_point after(long ms) const { return Clock::now() + std::chrono::milliseconds(ms); }

    void throwIfCancelled() const {
        if (IsSet(limits.cancelled)) {
            throw MailCancelled("The send was stopped");
        }
    }

    // Waits for the socket until stepEnd or the end of the exchange,
    // whichever comes first, and says which limit struck.
    void wait(bool forReading, Clock::time_point stepEnd) const {
        // If the step may take 60 s more but the exchange only 5 s, the wait ends after 5 s and
        // names the exchange limit. A tie counts as the exchange limit too.
        const Clock::time_point end = std::min(stepEnd, exchangeEnd);
        for (;;) {
            throwIfCancelled();
            const auto now = Clock::now();
            if (now >= end) {
                if (exchangeEnd <= stepEnd) {
                    throw MailError(Reason{ReasonKind::MailExchangeLimit,
                                           {},
                                           {DurationReason(limits.exchangeLimitMs)}});
                }
                throw MailError(Reason{
                    ReasonKind::MailReplyTimeout, {}, {DurationReason(limits.replyTimeoutMs)}});
            }
            // Sleeps in slices of at most 100 ms, so that a cancel is noticed soon: 250 ms left
            // are waited as about 100, 100 and 50.
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                std::min<Clock::duration>(end - now, kCancelCheck));
            // select overwrites the set, so it is built anew for each slice.
            fd_set set;
            FD_ZERO(&set);
            FD_SET(socket, &set);
            timeval timeout{};
            timeout.tv_sec = static_cast<long>(left.count() / 1000000);
            timeout.tv_usec = static_cast<long>(left.count() % 1000000);
            const int ready = select(static_cast<int>(socket + 1), forReading ? &set : nullptr,
                                     forReading ? nullptr : &set, nullptr, &timeout);
            // Zero means the slice ran out, and the loop looks at the flag and the clock again.
            // Anything else sends the caller back to its libcurl call, which finds out the
            // socket's state.
            if (ready != 0) {
                return;
            }
        }
    }

    // A complete line from the buffer, if it holds one. Each byte is looked
    // at once, however the line arrives.
    bool takeLine(std::string& line) {
        // If "250 O" arrives first, scanned becomes 5, and the search goes on from there when
        // "K\r\n" follows.
        const std::size_t end = buffer.find('\n', scanned);
        if (end == std::string::npos) {
            scanned = buffer.size();
            // One byte over for the CR of a line of the longest length.
            if (buffer.size() > kMaxReplyLineBytes + 1) {
                throw longLine();
            }
            return false;
        }
        line = buffer.substr(0, end);
        // Bytes after the line end belong to the next line and stay. They have not been searched
        // yet, so scanned goes back to 0.
        buffer.erase(0, end + 1);
        scanned = 0;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The check above sees only unfinished lines. A long line that arrives together with its
        // end, or 4097 bytes that turn out to have no CR, is caught here.
        if (line.size() > kMaxReplyLineBytes) {
            throw longLine();
        }
        return true;
    }

    static MailError longLine() {
        return MailError(Reason{ReasonKind::MailLineTooLong, {std::to_string(kMaxReplyLineBytes)}});
    }
};

TextConnection::TextConnection(const std::string& host, int port, const ConnectionLimits& limits)
    : impl_(std::make_unique<Impl>()) {
    impl_->limits = limits;
    // Set before connecting, so the time the connect takes counts towards the exchange.
    impl_->exchangeEnd = impl_->after(limits.exchangeLimitMs);
    impl_->replyEnd = impl_->after(limits.replyTimeoutMs);
    impl_->curl = curl_easy_init();
    if (impl_->curl == nullptr) {
        throw MailError(Reason{ReasonKind::MailNoConnection});
    }
    CURL* curl = impl_->curl;
    // The http scheme only gives the URL a form libcurl accepts: with CONNECT_ONLY it stops once
    // connected and sends no request.
    const std::string url = "http://" + BracketedHost(host) + ":" + std::to_string(port) + "/";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");  // mail never goes through a web proxy
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    // The shorter limit applies, and at least 1 ms, because libcurl reads 0 as its own default
    // time-out.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     std::max(1L, std::min(limits.replyTimeoutMs, limits.exchangeLimitMs)));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (limits.cancelled != nullptr) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, StopWhenCancelled);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, limits.cancelled);
    }
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode result = curl_easy_perform(curl);
    // The handle outlives this constructor but errorText does not, so libcurl must let go of the
    // buffer.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (result != CURLE_OK) {
        const std::string reason = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
        // A constructor that throws never gets its destructor run, and Impl does not free the
        // handle, so it is released here. A cancel is then reported as such and not as a failed
        // connect.
        curl_easy_cleanup(curl);
        impl_->curl = nullptr;
        impl_->throwIfCancelled();
        throw MailError(Reason{ReasonKind::MailConnect, {host, std::to_string(port), reason}});
    }
    curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &impl_->socket);
}

TextConnection::~TextConnection() {
    if (impl_->curl != nullptr) {
        curl_easy_cleanup(impl_->curl);
    }
}

// Returns once libcurl has accepted all the data, which may take several calls: if 4000 of 10000
// bytes go out, the loop continues with the other 6000 and a fresh step deadline. The exchange
// limit still bounds the waits.
void TextConnection::send(std::string_view data) {
    // A slow link may take long over a large report, as long as it moves.
    auto stepEnd = impl_->after(impl_->limits.replyTimeoutMs);
    while (!data.empty()) {
        impl_->throwIfCancelled();
        std::size_t sent = 0;
        const CURLcode result = curl_easy_send(impl_->curl, data.data(), data.size(), &sent);
        if (result == CURLE_AGAIN) {
            impl_->wait(false, stepEnd);
            continue;
        }
        if (result != CURLE_OK) {
            throw MailError(Reason{ReasonKind::MailConnectionLost, {curl_easy_strerror(result)}});
        }
        data.remove_prefix(sent);
        stepEnd = impl_->after(impl_->limits.replyTimeoutMs);
    }
}

void TextConnection::startReply() {
    impl_->replyEnd = impl_->after(impl_->limits.replyTimeoutMs);
}

// Lines already in the buffer are returned without touching the socket, so one received chunk can
// serve several calls.
std::string TextConnection::readLine() {
    std::string line;
    while (!impl_->takeLine(line)) {
        impl_->throwIfCancelled();
        char chunk[4096];
        std::size_t received = 0;
        const CURLcode result = curl_easy_recv(impl_->curl, chunk, sizeof chunk, &received);
        if (result == CURLE_AGAIN) {
            impl_->wait(true, impl_->replyEnd);
            continue;
        }
        // A success with no bytes means the server closed its side; a line begun but not ended is
        // then given up.
        if (result != CURLE_OK || received == 0) {
            throw MailError(Reason{ReasonKind::MailServerClosed});
        }
        impl_->buffer.append(chunk, received);
    }
    return line;
}

// Picks the largest unit that divides evenly, so no precision is lost: 600000 gives 10 minutes,
// 90000 gives 90 seconds, 1500 stays in milliseconds.
Reason DurationReason(long ms) {
    if (ms >= 60000 && ms % 60000 == 0) {
        return Reason{ReasonKind::Minutes, {std::to_string(ms / 60000)}};
    }
    if (ms >= 1000 && ms % 1000 == 0) {
        return Reason{ReasonKind::Seconds, {std::to_string(ms / 1000)}};
    }
    return Reason{ReasonKind::Milliseconds, {std::to_string(ms)}};
}

std::string DurationText(long ms) {
    return EnglishText(DurationReason(ms));
}

// Refuses every control character, tabs included, and lets an empty value pass. The cast keeps
// bytes from 0x80 up, negative where char is signed, from counting as control characters. The
// error carries only what, so a password never ends up in its text.
void RequireSingleLine(const std::string& value, const char* what) {
    for (char ch : value) {
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) {
            throw MailError(Reason{ReasonKind::MailControlCharacter, {what}});
        }
    }
}

}  // namespace quorvane::platform
