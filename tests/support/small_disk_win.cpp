#include "support/small_disk.h"

#include <stdexcept>

// No small disk on Windows: nothing here can stage a full or read-only folder
// the way the POSIX side does, so the tests that need one skip, saying why.
namespace quorvane::test {

bool SmallDisk::Supported() {
    return false;
}

SmallDisk::SmallDisk(std::filesystem::path folder, std::size_t bytes)
    : folder_(std::move(folder)), bytes_(bytes) {}

SmallDisk::~SmallDisk() = default;

void SmallDisk::fill() {
    throw std::logic_error("SmallDisk::fill: no small disk on Windows");
}

void SmallDisk::limitFileSize(std::size_t) {
    throw std::logic_error("SmallDisk::limitFileSize: no file-size limit on Windows");
}

void SmallDisk::makeRoom() {}

bool SmallDisk::refuseNewFiles() {
    return false;
}

bool SmallDisk::setReadOnly(bool) {
    return false;
}

}  // namespace quorvane::test
