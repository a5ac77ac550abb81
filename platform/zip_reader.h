#pragma once

#include "shared/reason.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// Reading a zip archive entry by entry (libzip). Entry names are returned as
// stored; what they may be turned into on disk is the caller's decision.
namespace quorvane::platform {

// The archive cannot be opened or is no zip archive.
class ZipError : public ReasonedError {
public:
    using ReasonedError::ReasonedError;
};

// One entry's data cannot be read back whole (a bad CRC, broken compressed
// data, an unsupported method or encryption); nothing was written for it.
class ZipEntryError : public ReasonedError {
public:
    using ReasonedError::ReasonedError;
};

class ZipReader {
public:
    // path is code page 1251 text.
    explicit ZipReader(const std::string& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    std::int64_t entryCount() const;
    // The name as stored in the archive (bytes, no conversion).
    std::string entryName(std::int64_t index) const;

    // The sizes the archive states for an entry; -1 where it states none.
    struct EntrySizes {
        std::int64_t unpacked = -1;
        std::int64_t packed = -1;
    };
    EntrySizes entrySizes(std::int64_t index) const;

    // Reads the whole entry into a new file beside target, checking its
    // CRC, then moves it over target in one step. A damaged entry throws
    // ZipEntryError and leaves target as it was; a file that cannot be
    // written throws FileError. The temporary file is created exclusively,
    // and the move replaces a link at target instead of writing through it.
    void extractTo(std::int64_t index, const std::string& target) const;

    // Reads the whole entry, checking its CRC, and writes nothing; a
    // damaged entry throws ZipEntryError. An entry whose data runs past its
    // stated size counts as damaged, here and in extractTo.
    void verify(std::int64_t index) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane::platform
