/*
 * Runs a test server as a direct child process on POSIX systems. The constructor spawns it, and
 * with readPort reads the port from a pipe on its stdout and then polls until a connection
 * succeeds. The child's pid is the shared state: running() and stop() both reap the child and then
 * set pid to -1, so a pid that the system may have given to another process is not signalled.
 */
#include "support/servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace quorvane::test {

// A pid of -1 means there is no child left to signal or reap.
struct ServerProcess::Child {
    pid_t pid = -1;
};

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Reads one line from fd, waiting at most timeoutMs in all.
std::string ReadLine(int fd, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    for (;;) {
        // Each poll gets only the time that is left, so a line arriving in pieces cannot stretch
        // the total wait. After 4 s of 10 s, for example, the next poll waits at most 6000 ms.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            throw std::runtime_error("test server: no port printed in time");
        }
        pollfd wait{fd, POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char ch = 0;
        // Reading byte by byte stops exactly at the newline. A result of 0 means that every write
        // end of the pipe is closed, as when the server exits early.
        const ssize_t got = ::read(fd, &ch, 1);
        if (got <= 0) {
            throw std::runtime_error("test server: ended before printing its port");
        }
        if (ch == '\n') {
            return line;
        }
        line += ch;
    }
}

}  // namespace

int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Binding to port 0 lets the kernel choose a free port, which getsockname then reads back.
    // Nothing reserves it after the close, so callers must cope with losing it.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot find a free port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

bool WaitUntilAccepting(int port, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        // Each try needs a new socket, since the state of one whose connect failed is unspecified.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = Loopback(port);
        const bool connected =
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (connected) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string ServerSidePath(const std::filesystem::path& path) {
    return path.string();
}

ServerProcess::ServerProcess(const std::vector<std::string>& argv, bool readPort)
    : child_(std::make_unique<Child>()) {
    pid_t& pid = child_->pid;
    int pipeFds[2] = {-1, -1};
    // O_CLOEXEC keeps both pipe ends out of other programs the test starts; the copy that dup2
    // makes as the child's stdout stays open across exec.
    if (readPort && ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error("test server: cannot make a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (readPort) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // posix_spawn wants a null-terminated array of char pointers; these point into argv, which
    // outlives the call.
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    const int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or ReadLine would see no end of file when the child
    // dies.
    if (readPort) {
        ::close(pipeFds[1]);
    }
    if (error != 0) {
        if (readPort) {
            ::close(pipeFds[0]);
        }
        pid = -1;
        throw std::runtime_error("test server: cannot start " + argv[0]);
    }
    if (readPort) {
        // The destructor does not run when a constructor throws, so every failure from here on
        // must call stop() itself. stoi also throws when the line does not start with a number.
        try {
            port_ = std::stoi(ReadLine(pipeFds[0], 10000));
        } catch (...) {
            ::close(pipeFds[0]);
            stop();
            throw;
        }
        // Nothing more is read; the end stays with the child, which prints
        // nothing else.
        ::close(pipeFds[0]);
        // Some servers name their port before they listen on it.
        if (!WaitUntilAccepting(port_, 10000)) {
            stop();
            throw std::runtime_error("test server: " + argv[0] + " does not listen");
        }
    }
}

bool ServerProcess::running() {
    pid_t& pid = child_->pid;
    if (pid < 0) {
        return false;
    }
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs and its pid once it has ended,
    // which also reaps it.
    if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return false;
    }
    return true;
}

ServerProcess::~ServerProcess() {
    stop();
}

void ServerProcess::stop() {
    pid_t& pid = child_->pid;
    if (pid < 0) {
        return;
    }
    ::kill(pid, SIGTERM);
    // The server gets 3 s to end after SIGTERM, checked every 10 ms. After that SIGKILL, which
    // cannot be ignored, lets the blocking waitpid finish. A second stop() returns at once because
    // pid is -1.
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    int status = 0;
    while (Clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    pid = -1;
}

}  // namespace quorvane::test
