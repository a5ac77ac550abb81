#include "platform/file_replace.h"

#include "platform/posix_descriptor.h"
#include "shared/atomic_file.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace quorvane::platform {
namespace {

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

Reason NoRoomText(std::uint64_t needed, std::uint64_t room) {
    return Reason{ReasonKind::NoRoomOnDisk, {std::to_string(needed), std::to_string(room)}};
}

bool Denied(int error) {
    return error == EACCES || error == EPERM;
}

bool DiskFull(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// A write to target that failed: a full disk is told as such.
[[noreturn]] void FailWrite(const std::filesystem::path& target, int error) {
    const Reason reason = Reason{ReasonKind::FileWrite, {ErrnoText(error)}};
    if (DiskFull(error)) {
        throw NoRoomOnDiskError(target, reason);
    }
    throw FileError(target, reason);
}

// A failure on another file than target names that file in the reason.
Reason ReasonFor(const FileError& error, const std::filesystem::path& target) {
    return error.path() == target
               ? error.fault()
               : Reason{ReasonKind::FileOtherNamed, {FromOsPath(error.path())}, {error.fault()}};
}

// Copies everything from in to out; failures throw FileError naming source
// or target.
void CopyContent(int in, int out, const std::filesystem::path& source,
                 const std::filesystem::path& target) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileError(source, Reason{ReasonKind::FileReadBecause, {ErrnoText(errno)}});
        }
        if (got == 0) {
            return;
        }
        if (!WriteAll(out, std::string_view(buffer, static_cast<std::size_t>(got)))) {
            FailWrite(target, errno);
        }
    }
}

// Copies source into a new file beside target (same folder, so the final
// rename stays on one file system) and returns its path.
std::filesystem::path CopyBeside(const std::filesystem::path& source,
                                 const std::filesystem::path& target) {
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        throw FileError(source, Reason{ReasonKind::FileOpen, {ErrnoText(errno)}});
    }
    struct stat info {};
    if (::fstat(in.get(), &info) != 0) {
        throw FileError(source, Reason{ReasonKind::FileReadBecause, {ErrnoText(errno)}});
    }

    // Copies cut short by a crash are cleared here on the next copy to the
    // same target; the name marks them as ours and never as the target's kind.
    const std::string targetName = FromOsPath(target.filename());
    RemoveStaleFiles(
        target.parent_path(),
        [&](std::string_view name) { return IsTemporaryName(name, targetName, ".tmp"); },
        kStaleTemporaryAge);
    std::string pattern = target.string() + ".tmp" + std::to_string(::getpid()) + "-XXXXXX";
    Descriptor out(::mkostemp(pattern.data(), O_CLOEXEC));
    if (out.get() < 0) {
        const int error = errno;
        throw NoRoomBesideError(target, Reason{ReasonKind::FileCreateBeside, {ErrnoText(error)}},
                                Denied(error));
    }
    const std::filesystem::path temp = pattern;
    auto fail = [&](int error) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        FailWrite(target, error);
    };

    try {
        CopyContent(in.get(), out.get(), source, target);
    } catch (const FileError&) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw;
    }
    // A file that is replaced keeps its own rights; a new one takes the source's.
    struct stat replaced {};
    const bool targetThere = ::stat(target.c_str(), &replaced) == 0;
    ::fchmod(out.get(), (targetThere ? replaced.st_mode : info.st_mode) & 07777);
    if (::fsync(out.get()) != 0) {
        fail(errno);
    }
    if (::close(out.release()) != 0) {
        fail(errno);
    }
    return temp;
}

void RenameOver(const std::filesystem::path& from, const std::filesystem::path& target) {
    if (::rename(from.c_str(), target.c_str()) != 0) {
        const int error = errno;
        std::error_code ignored;
        std::filesystem::remove(from, ignored);
        throw FileError(target, Reason{ReasonKind::FileReplace, {ErrnoText(error)}});
    }
}

}  // namespace

void MoveFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target) {
    // The file that is replaced keeps its rights.
    if (struct stat replaced {}; ::stat(target.c_str(), &replaced) == 0) {
        ::chmod(source.c_str(), replaced.st_mode & 07777);
    }
    if (::rename(source.c_str(), target.c_str()) == 0) {
        return;
    }
    if (errno != EXDEV) {
        throw FileError(target,
                        Reason{ReasonKind::FileReplaceBy, {FromOsPath(source), ErrnoText(errno)}});
    }
    // Another file system: copy beside the target, swap it in, then drop
    // the source, so the target is never partly written.
    RenameOver(CopyBeside(source, target), target);
    if (::unlink(source.c_str()) != 0) {
        throw FileError(source, Reason{ReasonKind::FileRemoveAfterMove, {ErrnoText(errno)}});
    }
}

void CopyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target) {
    RenameOver(CopyBeside(source, target), target);
}

void OverwriteFileInPlace(const std::filesystem::path& source,
                          const std::filesystem::path& target) {
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        throw FileError(source, Reason{ReasonKind::FileOpen, {ErrnoText(errno)}});
    }
    struct stat info {};
    if (::fstat(in.get(), &info) != 0) {
        throw FileError(source, Reason{ReasonKind::FileReadBecause, {ErrnoText(errno)}});
    }
    // Opened whole: nothing is cut before the room is known.
    Descriptor out(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
    if (out.get() < 0) {
        const int error = errno;
        const Reason reason = Reason{ReasonKind::FileOpenForWriting, {ErrnoText(error)}};
        if (Denied(error)) {
            throw AccessDeniedError(target, reason);
        }
        throw FileError(target, reason);
    }
    struct statvfs disk {};
    struct stat old {};
    if (::fstatvfs(out.get(), &disk) != 0 || ::fstat(out.get(), &old) != 0) {
        throw FileError(target, Reason{ReasonKind::DiskRoomUnknown, {ErrnoText(errno)}});
    }
    // Cutting the old content frees its blocks for the new one; the new
    // one takes whole blocks.
    const std::uint64_t block = disk.f_frsize > 0 ? disk.f_frsize : 512;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t needed = (size + block - 1) / block * block;
    const std::uint64_t room = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize +
                               static_cast<std::uint64_t>(old.st_blocks) * 512;
    if (room < needed) {
        throw NoRoomOnDiskError(target, NoRoomText(needed, room));
    }
    if (::ftruncate(out.get(), 0) != 0) {
        throw FileError(target, Reason{ReasonKind::FileWrite, {ErrnoText(errno)}});
    }
    try {
        CopyContent(in.get(), out.get(), source, target);
    } catch (const FileError& error) {
        throw PartlyWrittenError(target, ReasonFor(error, target));
    }
    if (::fsync(out.get()) != 0 || ::close(out.release()) != 0) {
        throw PartlyWrittenError(target, Reason{ReasonKind::FileWrite, {ErrnoText(errno)}});
    }
}

}  // namespace quorvane::platform
