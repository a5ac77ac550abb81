/*
 * Takes away the calling thread's ability to write in a folder, checks that it worked, and later
 * restores it. The constructor removes the write bits, lowers CAP_DAC_OVERRIDE and tries to create
 * a file; a refusal makes the object active. Since the capability belongs to a thread, release()
 * and destruction must happen on the constructing thread.
 */
#include "support/write_denied.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quorvane::test {
namespace fs = std::filesystem;

namespace {

constexpr unsigned kWriteAnything = 1u << CAP_DAC_OVERRIDE;

// The set is per thread.
bool SetEffective(bool keep, bool& changed) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    const unsigned before = data[0].effective;
    // Raising the bit is limited to what is permitted, because capset refuses an effective
    // capability outside the permitted set.
    data[0].effective = keep ? (data[0].effective | (data[0].permitted & kWriteAnything))
                             : (data[0].effective & ~kWriteAnything);
    changed = data[0].effective != before;
    return syscall(SYS_capset, &header, data) == 0;
}

void SetWritable(const fs::path& folder, bool writable) {
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        if (entry.is_regular_file(ignored)) {
            fs::permissions(entry.path(), write,
                            writable ? fs::perm_options::add : fs::perm_options::remove, ignored);
        }
    }
    fs::permissions(folder, fs::perms::owner_write,
                    writable ? fs::perm_options::add : fs::perm_options::remove, ignored);
}

}  // namespace

WriteDenied::WriteDenied(fs::path folder) : folder_(std::move(folder)) {
    SetWritable(folder_, false);
    SetEffective(false, capabilityDropped_);
    const fs::path probe = folder_ / ".write-probe";
    // O_EXCL makes the probe a real creation. If it succeeds, writes are not refused, so the probe
    // is removed, the rights are restored and active_ stays false.
    const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        release();
        return;
    }
    active_ = true;
}

WriteDenied::~WriteDenied() {
    release();
}

void WriteDenied::release() {
    if (capabilityDropped_) {
        bool changed = false;
        SetEffective(true, changed);
        capabilityDropped_ = false;
    }
    SetWritable(folder_, true);
    active_ = false;
}

}  // namespace quorvane::test
