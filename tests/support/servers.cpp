/*
 * Starts the Python HTTP server and tinyproxy for a test and says where to reach them. Both
 * classes declare temp_ before their process, so destruction stops the process first. The HTTP
 * server names its own port through ServerProcess; tinyproxy has to be told one, so TinyProxy
 * picks it, waits for it and keeps it in port_.
 */
#include "support/servers.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorvane::test {

HttpTestServer::HttpTestServer() : HttpTestServer(std::filesystem::path()) {}

HttpTestServer::HttpTestServer(const std::filesystem::path& root)
    : root_(root.empty() ? temp_ / "root" : root),
      log_(temp_ / "requests.log"),
      process_(
          [&] {
              // This runs while process_ is being initialised, so root_ and log_ must stay
              // declared before it. The folder is made before the server starts.
              std::filesystem::create_directories(root_);
              return std::vector<std::string>{"/usr/bin/python3",
                                              QUORVANE_TEST_SERVERS_DIR "/http_server.py",
                                              "--root",
                                              root_.string(),
                                              "--log",
                                              log_.string()};
          }(),
          true) {}

std::string HttpTestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port()) + path;
}

std::string HttpTestServer::requestLog() const {
    // A log that cannot be opened gives an empty string, not an error.
    std::ifstream in(log_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TinyProxy::TinyProxy(const std::string& user, const std::string& password) {
    // The free port may be taken by someone else before tinyproxy binds it;
    // then try another.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int port = FreeLoopbackPort();
        const std::filesystem::path config = temp_ / "tinyproxy.conf";
        // Line ends as tinyproxy reads them on Linux, also from a Windows test.
        std::ofstream(config, std::ios::binary)
            << "Port " << port << "\n"
            << "Listen 127.0.0.1\n"
            << "Timeout 60\n"
            << "MaxClients 20\n"
            << "Allow 127.0.0.1\n"
            << "BasicAuth " << user << " " << password << "\n"
            << "PidFile \"" << ServerSidePath(temp_ / "tinyproxy.pid") << "\"\n"
            << "LogFile \"" << ServerSidePath(temp_ / "tinyproxy.log") << "\"\n"
            << "LogLevel Warning\n";
        auto process = std::make_unique<ServerProcess>(
            std::vector<std::string>{"/usr/bin/tinyproxy", "-d", "-c", config.string()}, false);
        bool accepting = false;
        // Up to 50 waits of 100 ms give each try about 5 s; a tinyproxy that has exited ends the
        // wait early.
        for (int wait = 0; wait < 50 && !accepting && process->running(); ++wait) {
            accepting = WaitUntilAccepting(port, 100);
        }
        // The connection may have been accepted by another program that took the port, so the
        // child must still be running too. If not, process leaves scope here and is stopped before
        // the next try.
        if (accepting && process->running()) {
            process_ = std::move(process);
            port_ = port;
            return;
        }
    }
    throw std::runtime_error("cannot start tinyproxy");
}

}  // namespace quorvane::test
