#include "shared/file_mode.h"

#include <sys/stat.h>

namespace quorvane::os {

void TakeRightsOf(const std::filesystem::path& target, std::FILE* file, NewFileAccess access) {
    const int fd = fileno(file);
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        ::fchmod(fd, info.st_mode & 07777);
    } else if (access == NewFileAccess::OwnerOnly) {
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    }
}

}  // namespace quorvane::os
