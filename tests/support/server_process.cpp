/*
 * Starts a test server as a child process, learns its port from the first line it prints and waits
 * until that port accepts connections. One deadline covers both waits. The child leads its own
 * process group, so stop() can signal it together with any processes it started in that group. The
 * destructor calls stop(), which does nothing once the server has been stopped.
 */
#include "support/server_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace quorvane::test {
namespace {

// Makes a real connection on the loopback address and closes it at once, so the server may see
// connections that send nothing.
bool Accepts(int port) {
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected =
        connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(socketFd);
    return connected;
}

}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& command, int startTimeoutMs) {
    int out[2];
    if (pipe(out) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order: standard output must point to the pipe before
    // the original descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's own process id, which is what lets stop()
    // signal -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<char*> argv;
    for (const auto& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    // posix_spawn does not search PATH, so the first word must be a path to the program, and
    // command must not be empty.
    const int spawned = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent must close its writing end; otherwise read() would not report the end of output
    // when the server dies before printing a line.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        pid_ = -1;
        throw std::runtime_error("cannot start " + command.front());
    }

    std::string line;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(startTimeoutMs);
    // The line may arrive in pieces, so chunks are collected until a newline is seen. Each poll
    // waits only for the time left, so slow pieces cannot stretch the deadline.
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{out[0], POLLIN, 0};
        char chunk[64];
        ssize_t got = 0;
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0 ||
            (got = read(out[0], chunk, sizeof chunk)) <= 0) {
            close(out[0]);
            // The destructor does not run when a constructor throws, so the child must be stopped
            // here.
            stop();
            throw std::runtime_error("the test server " + command.front() + " did not start");
        }
        line.append(chunk, static_cast<std::size_t>(got));
    }
    // The rest of the server's output is not read; a server that writes much
    // more must write it elsewhere.
    close(out[0]);
    // stoi stops at the first character that is not a digit, so "8080\n" gives 8080.
    port_ = std::stoi(line);
    // Some servers name their port before they listen on it.
    while (!Accepts(port_)) {
        if (std::chrono::steady_clock::now() > deadline) {
            stop();
            throw std::runtime_error("the test server " + command.front() + " does not listen");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ServerProcess::~ServerProcess() {
    stop();
}

void ServerProcess::stop() {
    if (pid_ <= 0) {
        return;
    }
    const pid_t group = pid_;
    // Cleared first, so that a second call returns at once and cannot signal a process id that has
    // since been reused.
    pid_ = -1;
    kill(-group, SIGTERM);
    // 100 tries 20 ms apart give the server about two seconds to end on SIGTERM before it is
    // killed.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(group, nullptr, WNOHANG) == group) {
            kill(-group, SIGKILL);  // whatever the server left behind
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-group, SIGKILL);
    // Waits without WNOHANG, since SIGKILL cannot be ignored, and so leaves no zombie process.
    waitpid(group, nullptr, 0);
}

}  // namespace quorvane::test
