/*
 * Runs the Linux test servers from a Windows test program under wine, through a guard script. The
 * constructor translates paths, starts the heartbeat and then the guard, and with readPort waits
 * for the port file and for a connection. After that, control passes through files in the control
 * folder: the heartbeat refreshes "alive", stop() writes "stop", and "ended" tells running() and
 * stop() that the server is gone.
 */
#include "support/servers.h"

#include <winsock2.h>
#include <ws2tcpip.h>
// after winsock2.h, which must come first
#include <windows.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/process.h"

// Under wine a Windows program can start a Linux program, but gets no handle
// to it: no output, no way to end it. tests/servers/server_guard.py stands
// between them and talks through files in a control folder (see there).
namespace quorvane::test {

namespace fs = std::filesystem;

// Members are destroyed in reverse order: heartbeat is asked to stop and joined before the control
// folder goes, so it must stay the last one. Once running is false it stays false.
struct ServerProcess::Child {
    TempDir control;
    bool running = true;
    // Touches control/alive while the test program lives: the guard ends
    // its server once the file goes stale, as when a test is killed.
    std::jthread heartbeat;
};

namespace {

using Clock = std::chrono::steady_clock;

void StartWinsock() {
    // The static is initialised once, even with several threads, and its result is remembered:
    // after a failed start every later call throws as well.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) {
        throw std::runtime_error("test server: no sockets");
    }
}

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool IsWindowsPath(const std::string& text) {
    // "C:\x" and "C:/x" count as Windows paths; "C:x", "/usr/bin/python3" and "--root" do not and
    // reach the server unchanged.
    return text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) &&
           text[1] == ':' && (text[2] == '\\' || text[2] == '/');
}

// Wine opens a file in its server process, so /proc/self is the wineserver's:
// a guard never outlives the wine session that started it.
int WineServerPid() {
    std::ifstream stat("Z:\\proc\\self\\stat");
    int pid = 0;
    // The first field of stat is the pid. On a real Windows there is no such file, so the read
    // fails and the test gets a clear error.
    if (!(stat >> pid) || pid <= 0) {
        throw std::runtime_error("test server: the test servers run only under wine");
    }
    return pid;
}

std::string ReadFirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Returns true once file exists, and false on timeout or when orEnded appears first. Since file is
// checked first, it wins when both are there. An empty orEnded means that only the time limit ends
// the wait.
bool WaitForFile(const fs::path& file, const fs::path& orEnded, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        if (fs::exists(file)) {
            return true;
        }
        if (!orEnded.empty() && fs::exists(orEnded)) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

std::string ServerSidePath(const fs::path& path) {
    // Wine's own export; through void (*)() as any function pointer may be.
    using ToUnix = char*(CDECL*)(const wchar_t*);
    static const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (toUnix == nullptr) {
        throw std::runtime_error("test server: the test servers run only under wine");
    }
    // The path is made absolute first, so a relative one is taken from the current folder.
    char* unixPath = toUnix(fs::absolute(path).c_str());
    if (unixPath == nullptr) {
        throw std::runtime_error("test server: no Linux path for " + path.string());
    }
    // The returned string lies on the process heap and belongs to the caller, so it is copied
    // before it is freed.
    std::string result = unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

int FreeLoopbackPort() {
    StartWinsock();
    // Port 0 lets the system choose a free port, and getsockname reads it back before the socket
    // is closed.
    const SOCKET fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    int length = sizeof address;
    const bool found = fd != INVALID_SOCKET &&
                       ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (fd != INVALID_SOCKET) {
        ::closesocket(fd);
    }
    if (!found) {
        throw std::runtime_error("cannot find a free port");
    }
    return ntohs(address.sin_port);
}

bool WaitUntilAccepting(int port, int timeoutMs) {
    StartWinsock();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        const SOCKET fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address = Loopback(port);
        const bool connected =
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::closesocket(fd);
        if (connected) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

ServerProcess::ServerProcess(const std::vector<std::string>& argv, bool readPort)
    : child_(std::make_unique<Child>()) {
    const fs::path& control = child_->control.path();
    std::vector<std::string> command = {
        "/usr/bin/python3", QUORVANE_TEST_SERVERS_DIR "/server_guard.py",
        "--control",        ServerSidePath(control),
        "--owner",          std::to_string(WineServerPid())};
    if (readPort) {
        command.push_back("--read-port");
    }
    // What follows "--" is the server's own command, kept apart from the guard's options.
    command.push_back("--");
    for (const std::string& arg : argv) {
        // Arguments are translated one by one and only as a whole: a path inside a longer
        // argument, such as "--log=C:\x", stays as it is.
        command.push_back(IsWindowsPath(arg) ? ServerSidePath(arg) : arg);
    }
    std::string line;
    for (const std::string& arg : command) {
        if (!line.empty()) {
            line += ' ';
        }
        line += platform::QuoteWindowsArgument(arg);
    }
    std::wstring wideLine(line.begin(), line.end());  // the paths are ASCII

    const fs::path alive = control / "alive";
    // The file is made before the guard starts, so the guard finds a fresh one from the beginning.
    std::ofstream(alive) << "\n";
    child_->heartbeat = std::jthread([alive](std::stop_token stop) {
        while (!stop.stop_requested()) {
            std::error_code ignored;
            // The error code overload matters: an exception leaving this thread would end the
            // whole test program.
            fs::last_write_time(alive, fs::file_time_type::clock::now(), ignored);
            // Ten naps of 50 ms refresh the file about twice a second, yet a stop request is
            // noticed within about 50 ms, which keeps destruction quick.
            for (int i = 0; i < 10 && !stop.stop_requested(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    });

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the buffer of wideLine, not a
    // constant string.
    if (!CreateProcessW(nullptr, wideLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
        throw std::runtime_error("test server: cannot start " + argv[0]);
    }
    // Wine starts a Linux program without a Windows process behind it.
    if (process.hProcess != nullptr) {
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    // Without readPort nothing has been waited for and port() stays 0; the caller must check for
    // itself that the server accepts connections, as TinyProxy does.
    if (!readPort) {
        return;
    }
    try {
        if (!WaitForFile(control / "port", control / "ended", 10000)) {
            throw std::runtime_error("test server: " + argv[0] + " printed no port");
        }
        port_ = std::stoi(ReadFirstLine(control / "port"));
        // Some servers name their port before they listen on it.
        if (!WaitUntilAccepting(port_, 10000)) {
            throw std::runtime_error("test server: " + argv[0] + " does not listen");
        }
    } catch (...) {
        // The destructor does not run when the constructor throws, so the guard must be told to
        // stop here.
        stop();
        throw;
    }
}

ServerProcess::~ServerProcess() {
    stop();
}

bool ServerProcess::running() {
    // There is no process handle to ask, so the server counts as running from construction until
    // "ended" appears.
    if (child_->running && fs::exists(child_->control.path() / "ended")) {
        child_->running = false;
    }
    return child_->running;
}

void ServerProcess::stop() {
    if (!running()) {
        return;
    }
    const fs::path& control = child_->control.path();
    std::ofstream(control / "stop") << "\n";
    // The wait lasts at most 5 s. Its result is not used: running becomes false either way, so a
    // second stop() returns at once.
    WaitForFile(control / "ended", {}, 5000);
    child_->running = false;
}

}  // namespace quorvane::test
