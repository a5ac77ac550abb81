/*
 * Stages an unreadable file and a folder whose entries cannot be removed, using mode bits and the
 * calling thread's effective capabilities. Both classes follow the same path: remember the mode,
 * restrict it, lower the capabilities, then probe. A probe that succeeds means the refusal did not
 * take hold, so the change is undone and active() stays false. Release must happen on the creating
 * thread, because capabilities are kept per thread.
 */
#include "support/read_denied.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quorvane::test {
namespace {

constexpr unsigned kReadAnything = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
// Writing into a folder against its mode bits needs only this one; the read and search capability
// gives no right to write.
constexpr unsigned kOverrideWrite = 1u << CAP_DAC_OVERRIDE;

// Both capabilities lie in the first 32; the set is per thread.
bool SetEffective(bool keep, bool& changed, unsigned capabilities = kReadAnything) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    const unsigned before = data[0].effective;
    // For example, effective bits 0, 1 and 2 (value 7) with the read mask 6 leave 1. Raising adds
    // back only what the permitted set still holds.
    data[0].effective = keep ? (data[0].effective | (data[0].permitted & capabilities))
                             : (data[0].effective & ~capabilities);
    // Compared with the earlier value, so a thread that never had the capabilities reports no
    // change and nothing is raised for it later.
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
    // The outcome is judged by a real open, not by SetEffective's result, so it holds for root and
    // ordinary users alike.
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

RemoveDenied::RemoveDenied(std::filesystem::path folder) : folder_(std::move(folder)) {
    struct stat status {};
    if (::stat(folder_.c_str(), &status) != 0) {
        return;
    }
    previousMode_ = status.st_mode & 07777;
    ::chmod(folder_.c_str(), 0555);
    // Removing a file needs write permission on its folder, not on the file, so the folder's mode
    // and this capability decide the matter.
    SetEffective(false, capabilitiesDropped_, kOverrideWrite);
    // Refused when a file cannot be made there either.
    const auto probe = folder_ / ".remove-denied-probe";
    // Creating an entry needs the same right on the folder as removing one, so this probe puts no
    // existing file at risk.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        release();
        return;
    }
    active_ = true;
}

RemoveDenied::~RemoveDenied() {
    release();
}

void RemoveDenied::release() {
    // The flag makes a second call, such as the destructor's, skip the capabilities; it only sets
    // the same mode again.
    if (capabilitiesDropped_) {
        bool changed = false;
        SetEffective(true, changed, kOverrideWrite);
        capabilitiesDropped_ = false;
    }
    ::chmod(folder_.c_str(), previousMode_);
    active_ = false;
}

}  // namespace quorvane::test
