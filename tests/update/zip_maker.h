#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::test {

struct ZipEntry {
    std::string name;
    std::string content;
    bool stored = false;  // no compression, so the content can be found and damaged
};

// Writes a zip archive with the given entries in that order (libzip).
void MakeZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries);

// Writes a zip archive of one deflated entry of `bytes` zeros, made as it
// is written, so a huge entry costs no memory.
void MakeZipOfZeros(const std::filesystem::path& path, const std::string& name,
                    unsigned long long bytes);

// Flips one byte of the first occurrence of marker in the file.
void DamageFile(const std::filesystem::path& path, const std::string& marker);

}  // namespace quorvane::test
