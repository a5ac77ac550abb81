/*
 * Opens a TCP connection with libcurl and then moves raw bytes over it, with a line reader on top.
 * The constructor either connects or throws, so send and readLine can count on a live handle. Both
 * try the transfer first and call Impl::wait only when libcurl reports CURLE_AGAIN, then try again
 * until their deadline. Bytes received beyond the current line stay in the buffer for the next
 * readLine.
 */
#include "platform/text_connection.h"

#include "platform/mail.h"

#include <curl/curl.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/select.h>
#endif

namespace quorvane::platform {
namespace {

using Clock = std::chrono::steady_clock;

// An IPv6 address gets brackets unless it already has them: "::1" becomes "[::1]", while "[::1]"
// and plain names pass unchanged.
std::string BracketedHost(const std::string& host) {
    return host.find(':') != std::string::npos && host.front() != '[' ? "[" + host + "]" : host;
}

}  // namespace

struct TextConnection::Impl {
    CURL* curl = nullptr;
    curl_socket_t socket = CURL_SOCKET_BAD;
    long timeoutMs = 0;
    std::string buffer;

    // Takes a fixed deadline, not a duration, so repeated waits in one call share a single
    // time-out. With 1500000 microseconds left, select gets 1 second and 500000 microseconds.
    void wait(bool forReading, Clock::time_point deadline) const {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            throw MailError("Timed out waiting for the server");
        }
        fd_set set;
        FD_ZERO(&set);
        FD_SET(socket, &set);
        timeval timeout{};
        timeout.tv_sec = static_cast<long>(left.count() / 1000000);
        timeout.tv_usec = static_cast<long>(left.count() % 1000000);
        const int ready = select(static_cast<int>(socket + 1), forReading ? &set : nullptr,
                                 forReading ? nullptr : &set, nullptr, &timeout);
        if (ready == 0) {
            throw MailError("Timed out waiting for the server");
        }
    }
};

TextConnection::TextConnection(const std::string& host, int port, long timeoutMs)
    : impl_(std::make_unique<Impl>()) {
    impl_->timeoutMs = timeoutMs;
    impl_->curl = curl_easy_init();
    if (impl_->curl == nullptr) {
        throw MailError("Cannot create a network connection");
    }
    CURL* curl = impl_->curl;
    // The scheme only gives libcurl a URL to parse: with CONNECT_ONLY it stops after connecting
    // and sends no HTTP request.
    const std::string url = "http://" + BracketedHost(host) + ":" + std::to_string(port) + "/";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");  // mail never goes through a web proxy
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode result = curl_easy_perform(curl);
    // The handle outlives this constructor but errorText does not, so libcurl must forget the
    // buffer here.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (result != CURLE_OK) {
        const std::string reason = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
        // The destructor does not run for an object whose constructor throws, and Impl does not
        // free the handle, so it is released by hand.
        curl_easy_cleanup(curl);
        impl_->curl = nullptr;
        throw MailError("Cannot connect to " + host + ":" + std::to_string(port) + ": " + reason);
    }
    curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &impl_->socket);
}

TextConnection::~TextConnection() {
    if (impl_->curl != nullptr) {
        curl_easy_cleanup(impl_->curl);
    }
}

void TextConnection::send(std::string_view data) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(impl_->timeoutMs);
    while (!data.empty()) {
        std::size_t sent = 0;
        const CURLcode result = curl_easy_send(impl_->curl, data.data(), data.size(), &sent);
        if (result == CURLE_AGAIN) {
            impl_->wait(false, deadline);
            continue;
        }
        if (result != CURLE_OK) {
            throw MailError(std::string("Connection lost while sending: ") +
                            curl_easy_strerror(result));
        }
        // libcurl may take only part of the data; the loop goes on with the rest under the same
        // deadline.
        data.remove_prefix(sent);
    }
}

std::string TextConnection::readLine() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(impl_->timeoutMs);
    for (;;) {
        // The buffer is searched before the network is read, as one receive can bring several
        // lines. If "250-a\r\n250 b\r\n" arrives at once, this call returns "250-a" and the next
        // returns "250 b" without receiving; waiting first could time out on a reply already here.
        const std::size_t end = impl_->buffer.find('\n');
        if (end != std::string::npos) {
            std::string line = impl_->buffer.substr(0, end);
            impl_->buffer.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return line;
        }
        char chunk[4096];
        std::size_t received = 0;
        const CURLcode result = curl_easy_recv(impl_->curl, chunk, sizeof chunk, &received);
        if (result == CURLE_AGAIN) {
            impl_->wait(true, deadline);
            continue;
        }
        // A successful receive of 0 bytes means the peer has closed; an unfinished line is not
        // returned.
        if (result != CURLE_OK || received == 0) {
            throw MailError("The server closed the connection");
        }
        impl_->buffer.append(chunk, received);
    }
}

// Refuses CR and LF, which would end the command line early, and also tab, NUL and DEL. The
// unsigned cast lets bytes from 0x80 up pass, so non-ASCII text is accepted.
void RequireSingleLine(const std::string& value, const char* what) {
    for (char ch : value) {
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) {
            throw MailError(std::string(what) + " contains a control character");
        }
    }
}

}  // namespace quorvane::platform
