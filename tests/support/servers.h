#pragma once

#include "support/test_support.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Real servers on 127.0.0.1 for tests, started by the fixture and stopped
// when the object goes. Each picks its own free port, so several test runs
// can go at once. The servers are Linux programs: a Windows build of the
// tests runs under wine and starts them on the Linux side.
namespace quorvane::test {

// A child process that the object owns: terminated and reaped on
// destruction, whatever the test did.
class ServerProcess {
public:
    // Starts argv (argv[0] a full Linux path); when readPort is set, the
    // first line the program prints on stdout must be its port, and the
    // constructor waits for it and until the port accepts connections.
    // Under wine, arguments that are absolute Windows paths reach the server
    // as the Linux paths they stand for.
    ServerProcess(const std::vector<std::string>& argv, bool readPort);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    bool running();
    void stop();

private:
    struct Child;  // one per operating system
    std::unique_ptr<Child> child_;
    int port_ = 0;
};

// A path as the servers see it: the Linux path behind a Windows one under
// wine, the path itself elsewhere.
std::string ServerSidePath(const std::filesystem::path& path);

// The Python test server (tests/servers/http_server.py; its header lists
// the special paths: /bytes/N, /slow/N, /stall/N, /status/CODE, /redirect,
// /cookie/set, /cookie/get, /headers), serving files from root() with
// ranges and validators (a PATH.serve file beside one cuts, stalls or
// takes those away).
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
