/*
 * Starts programs, ends them by SIGKILL or waits for them, and checks the files they leave in a
 * folder. Child owns a process from fork until it is reaped, and pid_ at -1 marks that nothing is
 * left to reap. StrayWatch carries state from one look to the next: the file versions and the
 * temporaries seen last time decide what may still be there now. Broken expectations surface as
 * DrillFailure through Require.
 */
#include "crash/drill.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace quorvane::drill {

void Require(bool holds, const std::string& what) {
    if (!holds) {
        throw DrillFailure(what);
    }
}

Child::Child(const std::vector<std::string>& argv,
             const std::map<std::string, std::string>& extraEnv, const fs::path& log) {
    // The environment and argument arrays are built before the fork, leaving the child only simple
    // system calls to make before execve.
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
    // These pointers refer into the strings of env, so env must be complete by now: growing it
    // could move the strings.
    std::vector<char*> envp;
    for (const std::string& entry : env) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    // O_APPEND lets several runs share one log. O_CLOEXEC closes this descriptor at execve, while
    // the copies made by dup2 stay open as stdout and stderr.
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

// Needs a child not yet reaped; with pid_ at -1, waitpid and kill would no longer address this
// child alone.
Child::Ending Child::killAndReap() {
    int status = 0;
    // Asking without blocking first tells a program that ended by itself from one that has to be
    // killed. One that ends just after this check still counts as Killed.
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    const bool endedAlone = done == pid_;
    if (!endedAlone) {
        ::kill(pid_, SIGKILL);
        while ((done = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
        }
    }
    // Keeps the destructor from waiting for a process that is already reaped.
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

Child::Ending Child::waitForEnd(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Ending::Succeeded
                                                                  : Ending::Failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // killAndReap asks once more before it kills, so a program that ended during the last sleep
    // still reports its own result.
    return killAndReap();
}

std::chrono::milliseconds RandomDelay(std::mt19937& random, int minMs, int maxMs) {
    return std::chrono::milliseconds(std::uniform_int_distribution<int>(minMs, maxMs)(random));
}

TemporaryKind SavedFileKind(const std::string& target, std::string_view tag,
                            std::chrono::seconds staleAge) {
    return {target,
            [target, tag = std::string(tag)](std::string_view name) {
                return IsTemporaryName(name, target, tag);
            },
            staleAge};
}

StrayWatch::StrayWatch(fs::path dir, std::set<std::string> kept, std::vector<TemporaryKind> kinds)
    : dir_(std::move(dir)), kept_(std::move(kept)), kinds_(std::move(kinds)) {
    // Records the starting versions, so the first look already has something to compare with.
    for (const TemporaryKind& kind : kinds_) {
        versions_[kind.target] = versionOf(kind.target);
    }
}

StrayWatch::Version StrayWatch::versionOf(const std::string& target) const {
    struct stat info {};
    if (::stat((dir_ / target).c_str(), &info) != 0) {
        // A missing file compares equal to another missing one and unequal to any present one.
        return {};
    }
    std::error_code error;
    // A save by rename puts a different inode under the name; the change time also tells versions
    // apart when an inode number is used again.
    return {true, info.st_ino, fs::last_write_time(dir_ / target, error)};
}

void StrayWatch::look() {
    std::map<std::string, const TemporaryKind*> found;
    std::map<std::string, int> perTarget;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        if (kept_.contains(name)) {
            continue;
        }
        const auto kind = std::find_if(kinds_.begin(), kinds_.end(),
                                       [&](const TemporaryKind& k) { return k.names(name); });
        Require(kind != kinds_.end(), name + " in " + dir_.string() +
                                          " is no temporary of the program's: no save clears it");
        // The pointer stays valid because kinds_ is not changed after construction.
        found[name] = &*kind;
        Require(++perTarget[kind->target] == 1, "two temporaries of " + kind->target + " in " +
                                                    dir_.string() +
                                                    ": its save left the stale one");
    }
    for (const auto& [name, target] : stale_) {
        // A replaced file was saved, and its save clears the stale ones first.
        const Version now = versionOf(target);
        // A stale temporary may remain only while its target is unchanged, as when the next save
        // was killed before replacing it.
        Require(!found.contains(name) || now == versions_[target],
                name + " outlived a save of " + target + " after it went stale");
    }
    // Refreshed only after the comparison above, which needs the versions of the previous look.
    for (const TemporaryKind& kind : kinds_) {
        versions_[kind.target] = versionOf(kind.target);
    }
    stale_.clear();
    for (const auto& [name, kind] : found) {
        std::error_code error;
        // The extra minute puts the file clearly past the limit: with a stale age of 600 seconds
        // it is dated 660 seconds back.
        fs::last_write_time(
            dir_ / name,
            fs::file_time_type::clock::now() - kind->staleAge - std::chrono::minutes(1), error);
        Require(!error, "cannot date back " + name + ": " + error.message());
        stale_[name] = kind->target;
    }
    most_ = std::max(most_, stale_.size());
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Require(in.good(), path.string() + " is missing");
    std::ostringstream bytes;
    // For an empty file this sets the fail bit on bytes, yet str() still returns an empty string.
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
    // A log of 5000 bytes is returned from offset 3000 on.
    return text.size() > kTail ? text.substr(text.size() - kTail) : text;
}

}  // namespace quorvane::drill
