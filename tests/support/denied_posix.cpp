/*
 * Clears mode bits, lowers the capabilities that override them in this thread's effective set,
 * then tries a real open. active_ becomes true only when that open fails; when it succeeds, the
 * constructor undoes the staging through release(). The destructors call release() as well, so it
 * may run twice, and the flag filled by SetEffective tells it whether there are capabilities to
 * raise again. Capability sets belong to a thread, so an object must be released on the thread
 * that made it.
 */
#include "support/denied.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quorvane::test {
namespace fs = std::filesystem;

namespace {

constexpr unsigned kOverrideWrite = 1u << CAP_DAC_OVERRIDE;
// CAP_DAC_OVERRIDE is bit 1 and CAP_DAC_READ_SEARCH bit 2, so the mask is 2 | 4 = 6. Either one
// alone lets a read past the mode bits.
constexpr unsigned kReadAnything = kOverrideWrite | (1u << CAP_DAC_READ_SEARCH);

// Both capabilities lie in the first 32; the set is per thread.
bool SetEffective(bool keep, bool& changed, unsigned capabilities) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the call fills two elements of 32 bits each, so a single one would be overrun.
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    const unsigned before = data[0].effective;
    // Raising is held to the permitted bits, since capset refuses others. Lowering leaves
    // permitted alone, which is what lets release() raise them again.
    data[0].effective = keep ? (data[0].effective | (data[0].permitted & capabilities))
                             : (data[0].effective & ~capabilities);
    changed = data[0].effective != before;
    return syscall(SYS_capset, &header, data) == 0;
}

// Covers the regular files directly in the folder, not those in its subfolders. Errors are
// ignored, so a missing folder changes nothing.
void SetWritable(const fs::path& folder, bool writable) {
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto how = writable ? fs::perm_options::add : fs::perm_options::remove;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        if (entry.is_regular_file(ignored)) {
            fs::permissions(entry.path(), write, how, ignored);
        }
    }
    fs::permissions(folder, fs::perms::owner_write, how, ignored);
}

}  // namespace

ReadDenied::ReadDenied(fs::path file) : file_(std::move(file)) {
    struct stat status {};
    if (::stat(file_.c_str(), &status) != 0) {
        return;
    }
    previousMode_ = status.st_mode & 07777;
    ::chmod(file_.c_str(), 0);
    SetEffective(false, capabilitiesDropped_, kReadAnything);
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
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
        SetEffective(true, changed, kReadAnything);
        capabilitiesDropped_ = false;
    }
    ::chmod(file_.c_str(), previousMode_);
    active_ = false;
}

WriteDenied::WriteDenied(fs::path folder) : folder_(std::move(folder)) {
    SetWritable(folder_, false);
    SetEffective(false, capabilityDropped_, kOverrideWrite);
    // Refused when a file cannot be made there.
    const fs::path probe = folder_ / ".write-probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        release();
        return;
    }
    active_ = true;
}

ReadOnlyFile::ReadOnlyFile(fs::path file) : file_(std::move(file)) {
    ::chmod(file_.c_str(), 0444);
    SetEffective(false, capabilityDropped_, kOverrideWrite);
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        release();
        return;
    }
    active_ = true;
}

ReadOnlyFile::~ReadOnlyFile() {
    release();
}

void ReadOnlyFile::release() {
    if (capabilityDropped_) {
        bool changed = false;
        SetEffective(true, changed, kOverrideWrite);
        capabilityDropped_ = false;
    }
    ::chmod(file_.c_str(), 0644);
    active_ = false;
}

WriteDenied::~WriteDenied() {
    release();
}

void WriteDenied::release() {
    if (capabilityDropped_) {
        bool changed = false;
        SetEffective(true, changed, kOverrideWrite);
        capabilityDropped_ = false;
    }
    SetWritable(folder_, true);
    active_ = false;
}

}  // namespace quorvane::test
