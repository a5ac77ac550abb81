#include "crash/drill.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace quorvane::drill {

void Require(bool holds, const std::string& what) {
    if (!holds) {
        throw DrillFailure(what);
    }
}

Child::Child(const std::vector<std::string>& argv,
             const std::map<std::string, std::string>& extraEnv, const fs::path& log) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (!extraEnv.contains(text.substr(0, text.find('=')))) {
            env.push_back(text);
        }
    }
    for (const auto& [name, value] : extraEnv) {
        env.push_back(name + '=' + value);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : env) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_ = ::fork();
    if (pid_ == 0) {
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    if (out >= 0) {
        ::close(out);
    }
    Require(pid_ > 0, std::string("cannot start ") + argv[0] + ": " + std::strerror(errno));
}

Child::~Child() {
    if (pid_ > 0) {
        killAndReap();
    }
}

Child::Ending Child::killAndReap() {
    int status = 0;
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    const bool endedAlone = done == pid_;
    if (!endedAlone) {
        ::kill(pid_, SIGKILL);
        while ((done = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
    if (!endedAlone) {
        return Ending::Killed;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Ending::Succeeded : Ending::Failed;
}

Child::Ending Child::waitForEnd() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Ending::Succeeded : Ending::Failed;
}

std::chrono::milliseconds RandomDelay(std::mt19937& random, int minMs, int maxMs) {
    return std::chrono::milliseconds(std::uniform_int_distribution<int>(minMs, maxMs)(random));
}

std::vector<std::string> Strays(const fs::path& dir, const std::set<std::string>& known) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (!known.contains(name)) {
            found.push_back(name);
        }
    }
    return found;
}

void RequireFewStrays(const fs::path& dir, const std::set<std::string>& known,
                      std::size_t allowed) {
    const std::vector<std::string> found = Strays(dir, known);
    if (found.size() > allowed) {
        std::string names;
        for (const std::string& name : found) {
            names += ' ' + name;
        }
        throw DrillFailure(std::to_string(found.size()) + " leftover files in " + dir.string() +
                           " (at most " + std::to_string(allowed) + " allowed):" + names);
    }
    const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const std::string& name : found) {
        std::error_code error;  // gone already: a live writer's own
        fs::last_write_time(dir / name, dayAgo, error);
    }
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Require(in.good(), path.string() + " is missing");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace quorvane::drill

namespace quorvane::drill {

std::string OutputTail(const fs::path& log) {
    std::error_code error;
    if (!fs::exists(log, error)) {
        return "(no output)";
    }
    const std::string text = ReadFile(log);
    constexpr std::size_t kTail = 2000;
    return text.size() > kTail ? text.substr(text.size() - kTail) : text;
}

}  // namespace quorvane::drill
