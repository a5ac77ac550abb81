#pragma once

#include <cstddef>
#include <filesystem>

#include "support/test_support.h"

// Disk faults under a program's folder. As root the folder becomes a small
// memory file system of its own (its files copied in), which a filler file
// makes full and a remount makes read-only, exactly as a real disk would
// fail. Elsewhere a lowered file-size limit stands in for the full disk and
// the folder's mode bits for the read-only one. Windows has neither: there
// Supported() is false and the tests that need a fault say they skip.
namespace quorvane::test {

class SmallDisk {
public:
    explicit SmallDisk(std::filesystem::path folder, std::size_t bytes = 512 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    static bool Supported();
    bool mounted() const { return mounted_; }
    // Leaves no room for one more byte of any file in the folder.
    void fill();
    // Lets no file this process writes grow past bytes, wherever it lies:
    // a write across that size fails midway, as on a disk that fails during
    // the write, while the disk still shows free room.
    void limitFileSize(std::size_t bytes);
    // Lets no new file be made in the folder, while its files stay
    // writable (no inode left on the small disk). False where it cannot
    // (no small disk of its own); kept until the disk goes.
    bool refuseNewFiles();
    // Undoes fill() and limitFileSize().
    void makeRoom();
    // False when this process cannot make the folder read-only (root without
    // a mount of its own ignores mode bits).
    bool setReadOnly(bool readOnly);

private:
    std::filesystem::path folder_;
    std::size_t bytes_;
    TempDir saved_;
    bool mounted_ = false;
    bool full_ = false;
    bool limited_ = false;  // full_ through the file-size limit
    bool readOnly_ = false;
    unsigned long long previousLimit_[2] = {};  // the file-size limit: soft, hard
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace quorvane::test
