#include "platform/running_program.h"

#include "shared/codepage1251.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;

bool IsProcessFolder(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (const char ch : name) {
        if (std::isdigit(static_cast<unsigned char>(ch)) == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Each process's executable is a link in /proc, to the file with every link
// on the way resolved; the program is compared in the same form.
std::optional<bool> ProgramFileRunning(const std::string& program) {
    std::error_code error;
    const fs::path wanted = fs::weakly_canonical(ToOsPath(program), error);
    if (error) {
        return std::nullopt;
    }
    fs::directory_iterator it(fs::path("/proc"), error);
    if (error) {
        return std::nullopt;
    }
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            return std::nullopt;
        }
        if (!IsProcessFolder(it->path().filename().string())) {
            continue;
        }
        // Another user's process, or one that has just ended, cannot be read.
        std::error_code unreadable;
        const fs::path executable = fs::read_symlink(it->path() / "exe", unreadable);
        if (!unreadable && executable == wanted) {
            return true;
        }
    }
    return false;
}

}  // namespace quorvane::platform
