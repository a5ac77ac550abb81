/*
 * Makes and removes a folder chain too long for any full path, by working one name at a time from
 * an open parent folder. The destructor body runs before the members are destroyed, so the chains
 * are gone when TempDir cleans up the rest.
 */
#include "suite_fixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace quorvane::test {
namespace {

constexpr const char* kDeepLink = "deep";

// Removes the folder `name` of the folder parentFd with all it holds.
void RemoveTreeAt(int parentFd, const char* name) {
    // O_NOFOLLOW keeps the removal from descending through a link.
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        // The stream takes over fd, so closedir closes it too.
        DIR* dir = ::fdopendir(fd);
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
                continue;
            }
            // With flags 0 this removes files and links but fails on a folder, which then goes
            // through the recursion.
            if (::unlinkat(::dirfd(dir), entry->d_name, 0) != 0) {
                RemoveTreeAt(::dirfd(dir), entry->d_name);
            }
        }
        ::closedir(dir);
    }
    ::unlinkat(parentFd, name, AT_REMOVEDIR);
}

}  // namespace

SuiteFixture::~SuiteFixture() {
    // TempDir cannot remove what no full path reaches.
    for (const std::filesystem::path& folder : deepChains_) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            RemoveTreeAt(fd, kDeepLink);
            ::close(fd);
        }
    }
}

void SuiteFixture::AddTooDeepChain(const std::string& relative) {
    const std::filesystem::path start = AddFolder(relative);
    // Recorded before the chain is made, so a chain that breaks off halfway is still removed.
    deepChains_.push_back(start);
    const std::string name(200, 'd');
    int fd = ::open(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::size_t length = start.string().size();
    const char* next = kDeepLink;
    // The last step adds 201, so even the parent of the last folder has a path of at least
    // PATH_MAX characters.
    while (fd >= 0 && length <= PATH_MAX + name.size()) {
        ::mkdirat(fd, next, 0755);
        const int inner = ::openat(fd, next, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = inner;
        length += 1 + std::strlen(next);
        next = name.c_str();
    }
    if (fd < 0) {
        throw std::runtime_error("cannot make a too-deep folder chain");
    }
    ::close(::openat(fd, "x.tmp", O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    ::close(fd);
}

}  // namespace quorvane::test
