#include "update_signing.h"

#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace quorvane::test {
namespace {

// Runs the minisign tool and waits for it; its password prompt never comes,
// as the test keys have none.
void RunMinisign(std::vector<std::string> args) {
    args.insert(args.begin(), "minisign");
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, "minisign", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (started != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        throw std::runtime_error("minisign failed: " + args[1]);
    }
}

}  // namespace

std::filesystem::path MakeOtherSigningKey(const std::filesystem::path& folder) {
    RunMinisign(
        {"-G", "-W", "-p", (folder / "other.pub").string(), "-s", (folder / "other.key").string()});
    return folder / "other.key";
}

void SignFile(const std::filesystem::path& file, const std::string& trustedComment,
              SignatureForm form, const std::filesystem::path& secretKey) {
    std::vector<std::string> args = {"-S",          "-s", secretKey.string(),         "-m",
                                     file.string(), "-x", file.string() + ".minisig", "-t",
                                     trustedComment};
    if (form == SignatureForm::Legacy) {
        args.push_back("-l");
    }
    RunMinisign(args);
}

}  // namespace quorvane::test
