/*
 * Reads zip archives through libzip: it lists entries by index, extracts one to a file or checks
 * one without writing anything. The constructor opens the archive, and every method works on that
 * handle until the destructor lets it go. Extracting and verifying share ReadEntry, which unpacks
 * in pieces and throws ZipEntryError on damage or excess length; they differ only in the sink that
 * receives the data.
 */
#include "platform/zip_reader.h"

#include "shared/atomic_file.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"

#include <zip.h>

#include <filesystem>
#include <vector>

namespace quorvane::platform {
namespace {

// The most a sink gets at once: an entry of 600000 bytes comes in at least three pieces, as 262144
// + 262144 + 75712.
constexpr std::size_t kBufferSize = 256 * 1024;

std::string LibzipText(zip_error_t* error) {
    const char* text = zip_error_strerror(error);
    return text != nullptr ? text : "unknown error";
}

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

struct ZipReader::Impl {
    zip_t* archive = nullptr;
    std::string path;
};

ZipReader::ZipReader(const std::string& path) : impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    // libzip expects UTF-8 file names on Windows, so the path is converted first. The string must
    // stay alive through zip_open.
    const std::u8string osPath = ToOsPath(path).u8string();
    int code = 0;
    impl_->archive = zip_open(reinterpret_cast<const char*>(osPath.c_str()), ZIP_RDONLY, &code);
    if (impl_->archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        // Copied before zip_error_fini, which may free the text that libzip returned.
        const std::string text = LibzipText(&error);
        zip_error_fini(&error);
        throw ZipError(Reason{ReasonKind::ZipOpen, {path, text}});
    }
}

ZipReader::~ZipReader() {
    if (impl_->archive != nullptr) {
        // Discarding closes the archive without writing anything back and, unlike zip_close,
        // cannot fail.
        zip_discard(impl_->archive);
    }
}

std::int64_t ZipReader::entryCount() const {
    return zip_get_num_entries(impl_->archive, 0);
}

std::string ZipReader::entryName(std::int64_t index) const {
    // The raw flag returns the name's bytes as stored, without libzip guessing an encoding;
    // decoding is left to the caller. An index without an entry gives an empty name.
    const char* name =
        zip_get_name(impl_->archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
    return name != nullptr ? std::string(name) : std::string();
}

// A size libzip cannot tell keeps its default from EntrySizes. The valid bits must be looked at
// first, as a field without its bit holds no information.
ZipReader::EntrySizes ZipReader::entrySizes(std::int64_t index) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    EntrySizes sizes;
    if (zip_stat_index(impl_->archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
        return sizes;
    }
    if ((stat.valid & ZIP_STAT_SIZE) != 0) {
        sizes.unpacked = static_cast<std::int64_t>(stat.size);
    }
    if ((stat.valid & ZIP_STAT_COMP_SIZE) != 0) {
        sizes.packed = static_cast<std::int64_t>(stat.comp_size);
    }
    return sizes;
}

namespace {

// Feeds the entry's data to sink piece by piece; libzip checks the CRC once
// the last byte has been read, so a damaged entry fails before sink has
// seen its end.
template <typename Sink>
void ReadEntry(zip_t* archive, std::int64_t index, const std::string& name, Sink&& sink) {
    // Owned, so the entry is closed on every way out, also when sink throws.
    std::unique_ptr<zip_file_t, ZipFileCloser> entry(
        zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
    if (!entry) {
        throw ZipEntryError(
            Reason{ReasonKind::ZipEntryRead, {name, LibzipText(zip_get_error(archive))}});
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    const bool sized = zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
                       (stat.valid & ZIP_STAT_SIZE) != 0;
    std::uint64_t read = 0;
    std::vector<char> buffer(kBufferSize);
    for (;;) {
        const zip_int64_t got = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (got < 0) {
            throw ZipEntryError(Reason{ReasonKind::ZipEntryDamaged,
                                       {name, LibzipText(zip_file_get_error(entry.get()))}});
        }
        if (got == 0) {
            return;
        }
        // The checks made before unpacking count on the stated size.
        read += static_cast<std::uint64_t>(got);
        // Checked before sink sees the piece, so sink never gets more than the stated size. With
        // 300000 stated and pieces of 262144 and 50000, the second brings the sum to 312144 and
        // throws, and sink has seen only the first.
        if (sized && read > stat.size) {
            throw ZipEntryError(Reason{ReasonKind::ZipEntryTooLong, {name}});
        }
        sink(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
}

}  // namespace

void ZipReader::extractTo(std::int64_t index, const std::string& target) const {
    const std::string name = entryName(index);
    // A damaged entry throws before the commit: the writer then removes its
    // temporary and target stays as it was.
    AtomicFileWriter out(ToOsPath(target));
    ReadEntry(impl_->archive, index, name, [&](std::string_view data) { out.write(data); });
    out.commit();
}

// Runs the same reading loop as extractTo with a sink that drops the data, so it meets the same
// damage and length errors. Returning normally means the entry was read to its end.
void ZipReader::verify(std::int64_t index) const {
    ReadEntry(impl_->archive, index, entryName(index), [](std::string_view) {});
}

}  // namespace quorvane::platform
