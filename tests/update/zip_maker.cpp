/*
 * Writes zip archives through libzip and damages bytes in finished files. Adding an entry only
 * registers its source; libzip reads the data in zip_close, so sources must stay valid until then
 * and write errors can surface that late. After a failure on an open archive, it is discarded and
 * a runtime_error thrown.
 */
#include "zip_maker.h"

#include "support/test_support.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quorvane::test {

namespace {

// The state of one source of zeros, created by MakeZipOfZeros and deleted by the source's FREE
// command. The position never passes the size, so the unsigned subtraction in READ cannot wrap.
struct Zeros {
    zip_uint64_t size = 0;
    zip_uint64_t at = 0;
};

zip_int64_t ZerosSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* zeros = static_cast<Zeros*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            zeros->at = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            // With a size of 10000 and requests of 8192, the reads return 8192, then 1808, then 0,
            // which libzip takes as the end of the data.
            const zip_uint64_t count = std::min(length, zeros->size - zeros->at);
            std::memset(data, 0, count);
            zeros->at += count;
            return static_cast<zip_int64_t>(count);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->size = zeros->size;
            // Only fields flagged as valid count, so the size would be ignored without this.
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_FREE:
            delete zeros;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // The list has no count, so it must end with -1.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_FREE, -1);
        default:
            return -1;
    }
}

}  // namespace

void MakeZipOfZeros(const std::filesystem::path& path, const std::string& name,
                    unsigned long long bytes) {
    int code = 0;
    const std::u8string file = path.u8string();
    zip_t* archive =
        zip_open(reinterpret_cast<const char*>(file.c_str()), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
        throw std::runtime_error("zip_open failed");
    }
    zip_source_t* source = zip_source_function(archive, &ZerosSource, new Zeros{bytes, 0});
    if (source == nullptr || zip_file_add(archive, name.c_str(), source, 0) < 0 ||
        zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write the archive of zeros");
    }
}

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
        // The last argument, 0, leaves the buffer with the caller: the entries must outlive
        // zip_close.
        zip_source_t* source =
            zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        // ZIP_FL_ENC_RAW keeps odd names ("..", backslashes) exactly as given;
        // no ZIP_FL_OVERWRITE, so two entries may share a name.
        const zip_int64_t index =
            source == nullptr ? -1
                              : zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
        // A successful add hands the source to the archive; after a failed one it is still ours to
        // free.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("zip_file_add failed for " + entry.name);
        }
        if (entry.stored) {
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
    }
    if (zip_close(archive) != 0) {
        // A failed close leaves the archive open, so it still has to be released.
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
    // Changes the middle byte of the marker, such as the fifth of eight. XOR with a nonzero value
    // always alters it, and the file keeps its length.
    bytes[at + marker.size() / 2] ^= 0x55;
    WriteBytes(path, bytes);
}

}  // namespace quorvane::test
