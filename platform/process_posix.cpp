#include "platform/process.h"

#include "shared/codepage1251.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace quorvane::platform {
namespace {

class SpawnFileActions {
public:
    SpawnFileActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnFileActions() {
        if (ok_) {
            posix_spawn_file_actions_destroy(&actions_);
        }
    }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    bool ok() const { return ok_; }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

class SpawnAttributes {
public:
    SpawnAttributes() { ok_ = posix_spawnattr_init(&attributes_) == 0; }
    ~SpawnAttributes() {
        if (ok_) {
            posix_spawnattr_destroy(&attributes_);
        }
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    bool ok() const { return ok_; }
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
    bool ok_ = false;
};

// Every child we started and have not reaped yet. A child is reaped with
// waitpid(pid, WNOHANG) for its own pid only, so other children (and any
// SIGCHLD handling of the toolkit) stay undisturbed, and nothing ever blocks.
struct Child {
    pid_t pid = 0;
    std::optional<std::uint32_t> exitCode;
    int signal = 0;
};

class Children {
public:
    static Children& Instance() {
        static Children children;
        return children;
    }

    std::shared_ptr<Child> add(pid_t pid) {
        const std::lock_guard lock(mutex_);
        auto child = std::make_shared<Child>();
        child->pid = pid;
        running_.push_back(child);
        return child;
    }

    void reapEnded() {
        const std::lock_guard lock(mutex_);
        reapLocked();
    }

    std::optional<std::uint32_t> exitCodeOf(const Child& child) {
        const std::lock_guard lock(mutex_);
        reapLocked();
        return child.exitCode;
    }

    int signalOf(const Child& child) {
        const std::lock_guard lock(mutex_);
        return child.signal;
    }

private:
    void reapLocked() {
        std::erase_if(running_, [](const std::shared_ptr<Child>& child) {
            int status = 0;
            const pid_t reaped = ::waitpid(child->pid, &status, WNOHANG);
            if (reaped == 0 || (reaped < 0 && errno == EINTR)) {
                return false;
            }
            if (reaped < 0) {
                // Someone else reaped it: ended, with no code to tell.
                child->exitCode = 255;
            } else if (WIFEXITED(status)) {
                child->exitCode = static_cast<std::uint32_t>(WEXITSTATUS(status));
            } else if (WIFSIGNALED(status)) {
                child->signal = WTERMSIG(status);
                child->exitCode = 128u + static_cast<std::uint32_t>(child->signal);
            } else {
                return false;  // stopped or continued: still there
            }
            return true;
        });
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<Child>> running_;
};

class PosixProcess final : public StartedProcess {
public:
    explicit PosixProcess(std::shared_ptr<Child> child) : child_(std::move(child)) {}
    std::optional<std::uint32_t> exitCode() override {
        return Children::Instance().exitCodeOf(*child_);
    }
    int endingSignal() override { return Children::Instance().signalOf(*child_); }

private:
    std::shared_ptr<Child> child_;
};

// The started program is our direct child, so that we learn when it ends;
// it is never waited for, only reaped once it has ended (Children).
class PosixProgramStarter final : public ProgramStarter {
public:
    StartResult start(const ProgramStart& request) override {
        Children::Instance().reapEnded();
        const std::string program = ToOsPath(request.program).string();
        std::vector<std::string> arguments{program};
        for (const std::string& argument : request.arguments) {
            arguments.push_back(Cp1251ToUtf8(argument));
        }
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);

        SpawnFileActions actions;
        SpawnAttributes attributes;
        if (!actions.ok() || !attributes.ok()) {
            return {};
        }
        const std::string workingDir = ToOsPath(request.workingDir).string();
        if (!workingDir.empty() &&
            posix_spawn_file_actions_addchdir_np(actions.get(), workingDir.c_str()) != 0) {
            return {};
        }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        // Descriptors we hold (lock files, sockets) are not the program's.
        posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
#endif
        // Its own session: a signal to our process group does not reach it.
        posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSID);

        // glibc's posix_spawn reports a failed chdir or exec itself, and
        // reaps the child that failed.
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), actions.get(), attributes.get(), argv.data(),
                        environ) != 0) {
            return {};
        }
        return {true, std::make_unique<PosixProcess>(Children::Instance().add(child))};
    }
};

}  // namespace

std::unique_ptr<ProgramStarter> SystemProgramStarter() {
    return std::make_unique<PosixProgramStarter>();
}

bool RunsElevated() {
    return false;
}

std::unique_ptr<ProgramStarter> UnelevatedProgramStarter() {
    return nullptr;
}

std::unique_ptr<RunningMark> MarkRunning(const std::string&) {
    return std::make_unique<RunningMark>();
}

}  // namespace quorvane::platform
