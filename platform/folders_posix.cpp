#include "platform/folders.h"

#include "shared/codepage1251.h"
#include "shared/line_list.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quorvane::platform {
namespace {

std::string WithoutTrailingSeparator(std::string dir) {
    // The size check keeps the root: "/var/lib//" becomes "/var/lib", but "/" stays "/" instead of
    // turning empty.
    while (dir.size() > 1 && dir.back() == kPathSeparator) {
        dir.pop_back();
    }
    return dir;
}

std::string FolderFromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // A variable set to nothing counts as unset. The fallback is returned as it stands, so it must
    // not end in a separator.
    if (value == nullptr || *value == '\0') {
        return fallback;
    }
    return WithoutTrailingSeparator(FromOsPath(std::filesystem::path(value)));
}

}  // namespace

std::string CommonAppDataDir() {
    return FolderFromEnvironment("QUORVANE_COMMON_APPDATA", "/var/lib");
}

std::string SystemDir() {
    return FolderFromEnvironment("QUORVANE_SYSTEM_DIR", "/usr/local/lib/quorvane");
}

std::filesystem::path ProgramDirPath() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw FileError("/proc/self/exe",
                        Reason{ReasonKind::ProgramFileUnknown, {error.message()}});
    }
    return program.parent_path();
}

std::string ProgramDir() {
    return WithoutTrailingSeparator(FromOsPath(ProgramDirPath()));
}

void MakeProgramDirCurrent() {
    const std::filesystem::path folder = ProgramDirPath();
    if (::chdir(folder.c_str()) != 0) {
        throw FileError(folder,
                        Reason{ReasonKind::FolderEnter, {std::generic_category().message(errno)}});
    }
}

std::string CurrentDir() {
    std::error_code error;
    const std::filesystem::path dir = std::filesystem::current_path(error);
    if (error) {
        throw FileError(".", Reason{ReasonKind::CurrentFolderUnknown, {error.message()}});
    }
    return WithoutTrailingSeparator(FromOsPath(dir));
}

void SetCurrentDir(const std::string& dir) {
    if (::chdir(ToOsPath(dir).c_str()) != 0) {
        throw FileError(ToOsPath(dir),
                        Reason{ReasonKind::FolderEnter, {std::generic_category().message(errno)}});
    }
}

}  // namespace quorvane::platform
