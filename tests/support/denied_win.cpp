#include "support/denied.h"

#include <cstdio>

// Nothing stages a refusal here (see the header), but for a read-only file.
namespace quorvane::test {

ReadDenied::ReadDenied(std::filesystem::path file) : file_(std::move(file)) {}

ReadDenied::~ReadDenied() = default;

void ReadDenied::release() {}

WriteDenied::WriteDenied(std::filesystem::path folder) : folder_(std::move(folder)) {}

WriteDenied::~WriteDenied() = default;

void WriteDenied::release() {}

// The read-only attribute refuses writes to everyone, administrators too.
ReadOnlyFile::ReadOnlyFile(std::filesystem::path file) : file_(std::move(file)) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::permissions(file_,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, error);
    // Wine run as root may open it all the same: only a refused open counts.
    std::FILE* probe = _wfopen(file_.c_str(), L"r+b");
    if (error || probe != nullptr) {
        if (probe != nullptr) {
            std::fclose(probe);
        }
        release();
        return;
    }
    active_ = true;
}

ReadOnlyFile::~ReadOnlyFile() {
    release();
}

void ReadOnlyFile::release() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(file_, fs::perms::owner_write, fs::perm_options::add, ignored);
    active_ = false;
}

}  // namespace quorvane::test
