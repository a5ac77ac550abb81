// The SMTP and POP3 reply reader: a server on loopback answers with the
// input and closes, or goes on with a reply that never ends (one line
// without an end, or continuation lines without end); the first byte picks
// the protocol and the ending. Whatever the server sends, the client stops
// within its limits.
#include "platform/mail.h"
#include "support/fuzz_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

using namespace quorvane;
using namespace quorvane::platform;

namespace {

// How the replies go on once the input is sent.
enum class Tail { Close, EndlessLine, EndlessLines };

constexpr long kReplyMs = 2000;
constexpr long kExchangeMs = 4000;

class ReplyServer {
public:
    ReplyServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed port lets the kernel pick a free one, so parallel fuzz processes do not
        // collide; getsockname then tells which it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            fuzz::Fail("cannot listen on loopback");
        }
        port_ = ntohs(address.sin_port);
        // Started once the socket listens and port_ is set. It is detached because serve() has no
        // way to return.
        std::thread([this] { serve(); }).detach();
    }

    int port() const { return port_; }
    void setReplies(std::string replies, Tail tail) {
        std::lock_guard lock(mutex_);
        replies_ = std::move(replies);
        tail_ = tail;
    }

private:
    void serve() {
        for (;;) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            std::string replies;
            Tail tail = Tail::Close;
            {
                std::lock_guard lock(mutex_);
                replies = replies_;
                tail = tail_;
            }
            bool open = SendAll(client, replies);
            const std::string more =
                tail == Tail::EndlessLine ? std::string(4096, 'x') : "250-+OK go on\r\n";
            // Until the client hangs up, which it must within its limits.
            while (open && tail != Tail::Close) {
                open = SendAll(client, more);
            }
            ::shutdown(client, SHUT_WR);
            // Reads what the client sends until it hangs up, so it never
            // meets a reset instead of the end of the replies.
            char sink[4096];
            while (::recv(client, sink, sizeof sink, 0) > 0) {
            }
            ::close(client);
        }
    }

    static bool SendAll(int client, const std::string& bytes) {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t done =
                ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (done <= 0) {
                return false;
            }
            sent += static_cast<std::size_t>(done);
        }
        return true;
    }

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::string replies_;
    Tail tail_ = Tail::Close;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ReplyServer server;
    if (size == 0) {
        return -1;
    }
    const Tail tail = static_cast<Tail>((data[0] / 2) % 3);
    server.setReplies(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), tail);
    const auto start = std::chrono::steady_clock::now();
    try {
        if (data[0] % 2 == 0) {
            MailMessage message;
            message.sender = "timekeep@example.com";
            message.recipients = {"a@example.com", "", "b@example.com"};
            message.subject = "Report";
            message.body = "See the attachment.";
            message.attachments.push_back({"a.vsq.html", "<html></html>"});
            SendMail({"127.0.0.1", server.port(), "user", kReplyMs, kExchangeMs}, message);
        } else {
            Pop3LogIn({"127.0.0.1", server.port(), "user", "secret", kReplyMs, kExchangeMs});
        }
    } catch (const MailError&) {
    }
    // A reply that never ends is cut off by its line, its line count or its
    // time, and the exchange by its own limit; a second's grace for a busy
    // machine.
    fuzz::Check(
        std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kExchangeMs + 1000),
        "the client went on past its limits");
    return 0;
}
