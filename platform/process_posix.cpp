#include "platform/process.h"

#include "shared/codepage1251.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// The started program must not stay our child: nobody waits for it, and a
// child nobody waits for ends as a zombie. So a short-lived helper process
// spawns it and exits at once; the program is then adopted by init, and the
// helper, whom we do wait for, reports whether the spawn worked. Waiting for
// that one process id leaves every other child (and any SIGCHLD handling of
// the toolkit) undisturbed.
class PosixProgramStarter final : public ProgramStarter {
public:
    bool start(const ProgramStart& request) override {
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

        // Everything that allocates is done before fork: the helper only
        // calls posix_spawn and _exit.
        SpawnFileActions actions;
        SpawnAttributes attributes;
        if (!actions.ok() || !attributes.ok()) {
            return false;
        }
        const std::string workingDir = ToOsPath(request.workingDir).string();
        if (!workingDir.empty() &&
            posix_spawn_file_actions_addchdir_np(actions.get(), workingDir.c_str()) != 0) {
            return false;
        }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        // Descriptors we hold (lock files, sockets) are not the program's.
        posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
#endif
        // Its own session: a signal to our process group does not reach it.
        posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSID);

        const pid_t helper = ::fork();
        if (helper < 0) {
            return false;
        }
        if (helper == 0) {
            pid_t child = 0;
            const int error = posix_spawn(&child, program.c_str(), actions.get(), attributes.get(),
                                          argv.data(), environ);
            ::_exit(error == 0 ? 0 : 1);
        }
        int status = 0;
        while (::waitpid(helper, &status, 0) < 0) {
            if (errno != EINTR) {
                return false;
            }
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

}  // namespace

std::unique_ptr<ProgramStarter> SystemProgramStarter() {
    return std::make_unique<PosixProgramStarter>();
}

}  // namespace quorvane::platform
