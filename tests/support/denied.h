#pragma once

#include <filesystem>

// Files and folders this program may not read or write, as a user without
// the rights meets them. Their mode bits are cleared; as root, which reads
// and writes anything, this thread also lays down the capabilities that let
// it (they stay permitted, so they come back when the object goes). The
// program's reads and saves run on the test's thread, or on threads it starts
// meanwhile, so they meet the refusal the kernel gives. Windows has no such
// staging here: active() is false and the tests that need it skip, saying so.
namespace quorvane::test {

// A file that is there but may not be read.
class ReadDenied {
public:
    explicit ReadDenied(std::filesystem::path file);
    ~ReadDenied();
    ReadDenied(const ReadDenied&) = delete;
    ReadDenied& operator=(const ReadDenied&) = delete;

    // True when a read of the file is refused now.
    bool active() const { return active_; }
    // Gives the file and the capabilities back (before the object goes).
    void release();

private:
    std::filesystem::path file_;
    bool active_ = false;
    bool capabilitiesDropped_ = false;
    unsigned previousMode_ = 0644;
};

// A folder, and the files in it, that may not be written: nothing can be made,
// removed or changed there, as a standard user meets the system folder or the
// files an elevated program left.
class WriteDenied {
public:
    explicit WriteDenied(std::filesystem::path folder);
    ~WriteDenied();
    WriteDenied(const WriteDenied&) = delete;
    WriteDenied& operator=(const WriteDenied&) = delete;

    // True when making a file in the folder is refused now.
    bool active() const { return active_; }
    void release();

private:
    std::filesystem::path folder_;
    bool active_ = false;
    bool capabilityDropped_ = false;
};

// A file of this user's that is left read-only in a folder it may write:
// opening it for writing is refused, as it is to its owner. Windows stages
// this one too, by the file's read-only attribute.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::filesystem::path file);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // True when opening the file for writing is refused now.
    bool active() const { return active_; }
    void release();

private:
    std::filesystem::path file_;
    bool active_ = false;
    bool capabilityDropped_ = false;
};

}  // namespace quorvane::test
