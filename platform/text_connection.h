#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

// A plain TCP connection for line-based mail protocols. libcurl makes the
// connection (name resolution, IPv6 and the connect time-out behave as in the
// other clients); the dialogue on it is ours. Every wait is bounded by the
// time-out given; failures throw MailError.
namespace quorvane::platform {

class TextConnection {
public:
    TextConnection(const std::string& host, int port, long timeoutMs);
    ~TextConnection();
    TextConnection(const TextConnection&) = delete;
    TextConnection& operator=(const TextConnection&) = delete;

    void send(std::string_view data);
    void sendLine(std::string_view line) { send(std::string(line) + "\r\n"); }
    // One line without its line end.
    std::string readLine();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Values that go into a command line must not be able to add a command.
void RequireSingleLine(const std::string& value, const char* what);

}  // namespace quorvane::platform
