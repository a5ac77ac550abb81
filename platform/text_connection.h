#pragma once

#include "shared/reason.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// A plain TCP connection for line-based mail protocols. libcurl makes the
// connection (name resolution, IPv6 and the connect time-out behave as in the
// other clients); the dialogue on it is ours. Every wait is bounded by the
// time-out given and by the exchange's own limit; failures throw MailError.
namespace quorvane::platform {

// A server may hold nothing of ours beyond these: a line that never ends
// costs at most one line's bytes, and a reply that never ends at most its
// lines' worth of time.
inline constexpr std::size_t kMaxReplyLineBytes = 4096;  // the line end not counted
inline constexpr int kMaxReplyLines = 100;

struct ConnectionLimits {
    long replyTimeoutMs = 60000;                   // for each reply, however many lines it has
    long exchangeLimitMs = 600000;                 // from the connect to the last reply
    const std::atomic<bool>* cancelled = nullptr;  // set: every wait ends at once
};

class TextConnection {
public:
    TextConnection(const std::string& host, int port, const ConnectionLimits& limits);
    ~TextConnection();
    TextConnection(const TextConnection&) = delete;
    TextConnection& operator=(const TextConnection&) = delete;

    void send(std::string_view data);
    void sendLine(std::string_view line) { send(std::string(line) + "\r\n"); }
    // The next reply's lines must all come within one reply time-out from now.
    void startReply();
    // One line of the current reply, without its line end.
    std::string readLine();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A limit's length as the log line gives it: "60 s", "10 min".
std::string DurationText(long ms);
Reason DurationReason(long ms);

// Values that go into a command line must not be able to add a command.
void RequireSingleLine(const std::string& value, const char* what);

}  // namespace quorvane::platform
