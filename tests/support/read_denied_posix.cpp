#include "support/read_denied.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quorvane::test {
namespace {

constexpr unsigned kReadAnything = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// Both capabilities lie in the first 32; the set is per thread.
bool SetEffective(bool keep, bool& changed) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    const unsigned before = data[0].effective;
    data[0].effective = keep ? (data[0].effective | (data[0].permitted & kReadAnything))
                             : (data[0].effective & ~kReadAnything);
    changed = data[0].effective != before;
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

ReadDenied::ReadDenied(std::filesystem::path file) : file_(std::move(file)) {
    struct stat status {};
    if (::stat(file_.c_str(), &status) != 0) {
        return;
    }
    previousMode_ = status.st_mode & 07777;
    ::chmod(file_.c_str(), 0);
    SetEffective(false, capabilitiesDropped_);
    const int fd = ::open(file_.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::close(fd);
        release();
        return;
    }
    active_ = true;
}

ReadDenied::~ReadDenied() {
    release();
}

void ReadDenied::release() {
    if (capabilitiesDropped_) {
        bool changed = false;
        SetEffective(true, changed);
        capabilitiesDropped_ = false;
    }
    ::chmod(file_.c_str(), previousMode_);
    active_ = false;
}

}  // namespace quorvane::test
