// The SMTP and POP3 reply reader: a server on loopback answers with the
// input and closes; the first byte picks the protocol.
#include "platform/mail.h"
#include "support/fuzz_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>

using namespace quorvane;
using namespace quorvane::platform;

namespace {

// One listener serves the whole run. The fuzz thread swaps the text through setReplies while a
// background thread accepts clients and sends it, so replies_ is shared and touched only under
// mutex_.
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
    void setReplies(std::string replies) {
        std::lock_guard lock(mutex_);
        replies_ = std::move(replies);
    }

private:
    void serve() {
        for (;;) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            std::string replies;
            {
                // Copied under the lock and sent outside it, so a slow client does not hold up
                // setReplies.
                std::lock_guard lock(mutex_);
                replies = replies_;
            }
            // send may take only part of the text, so each round goes on after the bytes already
            // taken. MSG_NOSIGNAL turns a client that hung up into an error here instead of a
            // SIGPIPE that would end the process.
            for (std::size_t sent = 0; sent < replies.size();) {
                const ssize_t done =
                    ::send(client, replies.data() + sent, replies.size() - sent, MSG_NOSIGNAL);
                if (done <= 0) {
                    break;
                }
                sent += static_cast<std::size_t>(done);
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

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::string replies_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so one socket and one thread serve all inputs of the process.
    static ReplyServer server;
    if (size == 0) {
        // Without a first byte there is no protocol to pick; -1 tells libFuzzer to keep the input
        // out of its corpus.
        return -1;
    }
    // Set before the client connects, since serve() takes its copy right after accept.
    server.setReplies(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        // An even byte such as 0x00 runs the SMTP client, an odd one such as 0x01 the POP3 client.
        if (data[0] % 2 == 0) {
            MailMessage message;
            message.sender = "timekeep@example.com";
            message.recipients = {"a@example.com", "", "b@example.com"};
            message.subject = "Report";
            message.body = "See the attachment.";
            message.attachments.push_back({"a.vsq.html", "<html></html>"});
            SendMail({"127.0.0.1", server.port(), "user", 5000}, message);
        } else {
            Pop3LogIn({"127.0.0.1", server.port(), "user", "secret", 5000});
        }
    } catch (const MailError&) {
    }
    return 0;
}
