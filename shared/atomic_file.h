#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace quorvane {

// Writes a file under a fresh name beside its target, then puts it in the
// target's place with one rename: readers see the old content or the new,
// never a part, and a crash or a full disk leaves the old file whole. The
// temporary file is created exclusively, so nothing planted under its name
// is ever written through. Failures throw FileError naming the target.
class AtomicFileWriter {
public:
    // The temporary file is named after the target, the tag and a number.
    explicit AtomicFileWriter(const std::string& target, std::string_view tag = ".tmp");
    // Removes the temporary file unless commit() has put it in place.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::string_view data);
    // For a writer that fills the file by its name instead (a download).
    const std::filesystem::path& temporaryPath() const { return temporary_; }
    // Flushes to disk, closes and renames over the target.
    void commit();

private:
    void discard();

    std::string target_;
    std::filesystem::path targetPath_;
    std::filesystem::path temporary_;
    std::FILE* file_ = nullptr;
};

}  // namespace quorvane
