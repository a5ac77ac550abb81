#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace quorvane::test {

// A test server run as a child process in its own process group. The server
// prints its port on the first line of its standard output; the constructor
// waits for that line and until the port accepts connections. The destructor stops the whole group.
class ServerProcess {
public:
    explicit ServerProcess(const std::vector<std::string>& command, int startTimeoutMs = 15000);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ServerProcess(ServerProcess&& other) noexcept : pid_(other.pid_), port_(other.port_) {
        other.pid_ = -1;
    }

    int port() const { return port_; }
    void stop();

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace quorvane::test
