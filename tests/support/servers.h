#pragma once

#include "support/test_support.h"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Real servers on 127.0.0.1 for tests, started by the fixture and stopped
// when the object goes. Each picks its own free port, so several test runs
// can go at once.
namespace quorvane::test {

// A child process that the object owns: terminated and reaped on
// destruction, whatever the test did.
class ServerProcess {
public:
    // Starts argv; when readPort is set, the first line the program prints
    // on stdout must be its port, and the constructor waits for it.
    ServerProcess(const std::vector<std::string>& argv, bool readPort);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    bool running();

private:
    void stop();

    pid_t pid_ = -1;
    int port_ = 0;
};

// The Python test server (tests/servers/http_server.py; its header lists
// the special paths: /bytes/N, /slow/N, /stall/N, /status/CODE, /redirect,
// /cookie/set, /cookie/get, /headers), serving files from root().
class HttpTestServer {
public:
    HttpTestServer();
    // Serves files from the given folder instead of a fresh empty one.
    explicit HttpTestServer(const std::filesystem::path& root);

    int port() const { return process_.port(); }
    // "http://127.0.0.1:PORT" followed by path (which starts with "/").
    std::string url(const std::string& path) const;
    const std::filesystem::path& root() const { return root_; }
    // Request lines and headers of every request so far, each request
    // followed by an empty line.
    std::string requestLog() const;

private:
    TempDir temp_;
    std::filesystem::path root_;
    std::filesystem::path log_;
    ServerProcess process_;
};

// tinyproxy on a free port of 127.0.0.1, asking for Basic authentication
// with the given user name and password.
class TinyProxy {
public:
    TinyProxy(const std::string& user, const std::string& password);

    int port() const { return port_; }

private:
    TempDir temp_;
    std::unique_ptr<ServerProcess> process_;
    int port_ = 0;
};

// A port on 127.0.0.1 that nothing listened on a moment ago.
int FreeLoopbackPort();
// True once something accepts connections on 127.0.0.1:port.
bool WaitUntilAccepting(int port, int timeoutMs);

}  // namespace quorvane::test
