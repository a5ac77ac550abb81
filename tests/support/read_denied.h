#pragma once

#include <filesystem>

// A file that is there but that this program may not read, as a user without
// the right to read it meets it. Its mode bits are cleared; as root, which
// reads any file, this thread also lays down the two capabilities that let it
// (they stay permitted, so they come back when the object goes). The
// program's reads and saves run on the test's thread, so they meet the
// refusal the kernel gives. Windows has no such staging here: active() is
// false and the tests that need it skip, saying so.
namespace quorvane::test {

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

// A folder whose files this program may not remove, as a standard user meets
// the files an elevated program left: the folder is made read-only and, as
// root, this thread lays down the capability that overrides it. active() is
// false where that cannot be staged (Windows here).
class RemoveDenied {
public:
    explicit RemoveDenied(std::filesystem::path folder);
    ~RemoveDenied();
    RemoveDenied(const RemoveDenied&) = delete;
    RemoveDenied& operator=(const RemoveDenied&) = delete;

    bool active() const { return active_; }
    void release();

private:
    std::filesystem::path folder_;
    bool active_ = false;
    bool capabilitiesDropped_ = false;
    unsigned previousMode_ = 0755;
};

}  // namespace quorvane::test
