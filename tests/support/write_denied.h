#pragma once

#include <filesystem>

// A folder, and the files in it, that this program may not write, as a
// user without an administrator's rights meets the system folder. Their
// mode bits lose every write bit; as root, which writes anywhere, this
// thread also lays down the capability that lets it (it stays permitted,
// so it comes back when the object goes). Threads this thread starts
// meanwhile inherit the refusal. Windows has no such staging here:
// active() is false and the tests that need it skip, saying so.
namespace quorvane::test {

class WriteDenied {
public:
    explicit WriteDenied(std::filesystem::path folder);
    ~WriteDenied();
    WriteDenied(const WriteDenied&) = delete;
    WriteDenied& operator=(const WriteDenied&) = delete;

    // True when making a file in the folder is refused now.
    bool active() const { return active_; }
    // Gives the rights back (before the object goes).
    void release();

private:
    std::filesystem::path folder_;
    bool active_ = false;
    bool capabilityDropped_ = false;
};

}  // namespace quorvane::test
