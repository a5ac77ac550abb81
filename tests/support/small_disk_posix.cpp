/*
 * Stages disk faults for a folder in one of two ways, chosen by the constructor. As root it mounts
 * a tmpfs over the folder, and the faults come from a filler file or a remount; without that
 * mount, fill() lowers the file-size limit of the whole process and setReadOnly() changes mode
 * bits. full_ and limited_ record which fault is active, so that makeRoom() undoes the right one.
 */
#include "support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <string>

namespace quorvane::test {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFiller = "disk-filler.bin";

// The default size gives "size=524288,mode=0755".
std::string Options(std::size_t bytes) {
    return "size=" + std::to_string(bytes) + ",mode=0755";
}

}  // namespace

bool SmallDisk::Supported() {
    return true;
}

SmallDisk::SmallDisk(fs::path folder, std::size_t bytes)
    : folder_(std::move(folder)), bytes_(bytes) {
    if (::geteuid() != 0) {
        return;
    }
    // The mount hides the folder's files, so they are saved first and copied into the new file
    // system afterwards.
    fs::copy(folder_, saved_.path(), fs::copy_options::recursive);
    const std::string options = Options(bytes_);
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        return;  // no right to mount here: the file-size limit stands in
    }
    mounted_ = true;
    fs::copy(saved_.path(), folder_, fs::copy_options::recursive);
}

SmallDisk::~SmallDisk() {
    makeRoom();
    setReadOnly(false);
    // MNT_DETACH takes the mount away even while files on it are open. The original files then
    // show again, without the changes made on the small disk.
    if (mounted_) {
        ::umount2(folder_.c_str(), MNT_DETACH);
    }
}

void SmallDisk::limitFileSize(std::size_t bytes) {
    // A second call must not run on, or it would save the lowered limit as the previous one. A new
    // size therefore takes effect only after makeRoom().
    if (full_) {
        return;
    }
    full_ = true;
    limited_ = true;
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    previousLimit_[0] = limit.rlim_cur;
    previousLimit_[1] = limit.rlim_max;
    // By default SIGXFSZ kills the process; ignored, it lets the write fail with EFBIG instead.
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
    // again.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

void SmallDisk::fill() {
    if (full_) {
        return;
    }
    if (!mounted_) {
        limitFileSize(0);
        return;
    }
    full_ = true;
    const int fd = ::open((folder_ / kFiller).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot create the disk filler");
    }
    const std::string block(4096, 'f');
    // Blocks go in until a write fails, then single bytes take what a block could not. A disk of
    // 524288 bytes holds at most 128 blocks.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

void SmallDisk::makeRoom() {
    if (!full_) {
        return;
    }
    full_ = false;
    if (limited_) {
        limited_ = false;
        // The limit is restored before the signal handler, so no write meets the low limit with
        // the signal active again.
        const rlimit limit{previousLimit_[0], previousLimit_[1]};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previousHandler_);
        return;
    }
    fs::remove(folder_ / kFiller);
}

bool SmallDisk::refuseNewFiles() {
    struct statvfs disk {};
    if (!mounted_ || ::statvfs(folder_.c_str(), &disk) != 0) {
        return false;
    }
    // The inode limit becomes the number in use: with 1000 in all and 990 free, nr_inodes is 10
    // and no new file fits.
    const std::string options =
        Options(bytes_) + ",nr_inodes=" + std::to_string(disk.f_files - disk.f_ffree);
    return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) == 0;
}

bool SmallDisk::setReadOnly(bool readOnly) {
    if (readOnly == readOnly_) {
        return true;
    }
    if (mounted_) {
        const std::string options = Options(bytes_);
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", flags, options.c_str()) != 0) {
            return false;
        }
    } else if (::geteuid() != 0) {
        // Mode 0555 stops files from being made or removed in the folder; files already there keep
        // their own modes.
        fs::permissions(folder_, readOnly ? fs::perms(0555) : fs::perms(0755));
    } else {
        return false;
    }
    readOnly_ = readOnly;
    return true;
}

}  // namespace quorvane::test
