/*
 * Builds zip archives for tests through libzip and corrupts one byte of a finished file, which
 * needs the marker to appear there uncompressed.
 */
#include "zip_maker.h"

#include "support/test_support.h"

#include <zip.h>

#include <stdexcept>

namespace quorvane::test {

void MakeZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
    int code = 0;
    // libzip takes UTF-8 names on every system.
    const std::u8string name = path.u8string();
    zip_t* archive =
        zip_open(reinterpret_cast<const char*>(name.c_str()), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
        throw std::runtime_error("zip_open failed");
    }
    for (const ZipEntry& entry : entries) {
        // The final 0 leaves the bytes owned by the entry; libzip reads them in zip_close, so
        // entries must live until then.
        zip_source_t* source =
            zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        // ZIP_FL_ENC_RAW keeps odd names ("..", backslashes) exactly as given;
        // no ZIP_FL_OVERWRITE, so two entries may share a name.
        const zip_int64_t index =
            source == nullptr ? -1
                              : zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
        if (index < 0) {
            // The archive takes over the source only when the add succeeds, so a failed add leaves
            // it to be freed here.
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("zip_file_add failed for " + entry.name);
        }
        if (entry.stored) {
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("zip_close failed");
    }
}

void DamageFile(const std::filesystem::path& path, const std::string& marker) {
    std::string bytes = ReadBytes(path);
    const std::size_t at = bytes.find(marker);
    if (at == std::string::npos) {
        throw std::runtime_error("marker not found");
    }
    // Changes the marker's middle byte: four bytes found at offset 10 put it at 12. XOR with a
    // non-zero value always alters it, and the file length stays the same.
    bytes[at + marker.size() / 2] ^= 0x55;
    WriteBytes(path, bytes);
}

}  // namespace quorvane::test
