#include "platform/zip_reader.h"

#include "shared/codepage1251.h"
#include "shared/line_list.h"

#include <zip.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quorvane::platform {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

std::string LibzipText(zip_error_t* error) {
    const char* text = zip_error_strerror(error);
    return text != nullptr ? text : "unknown error";
}

// A fresh name in the target's folder, so the final move is one rename on
// one file system.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::filesystem::path temp = target;
    temp += ".unz" + std::to_string(stamp % 1000000007) + "-" + std::to_string(counter++);
    return temp;
}

// Exclusive creation: fails on anything already there, a link included, so
// nothing planted under the temporary name is ever written through.
std::FILE* CreateExclusive(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wbx");
#else
    return std::fopen(path.c_str(), "wbx");
#endif
}

bool FlushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) {
        return false;
    }
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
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
    const std::u8string osPath = ToOsPath(path).u8string();
    int code = 0;
    impl_->archive = zip_open(reinterpret_cast<const char*>(osPath.c_str()), ZIP_RDONLY, &code);
    if (impl_->archive == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string text = LibzipText(&error);
        zip_error_fini(&error);
        throw ZipError("Cannot open the archive \"" + path + "\": " + text);
    }
}

ZipReader::~ZipReader() {
    if (impl_->archive != nullptr) {
        zip_discard(impl_->archive);
    }
}

std::int64_t ZipReader::entryCount() const {
    return zip_get_num_entries(impl_->archive, 0);
}

std::string ZipReader::entryName(std::int64_t index) const {
    const char* name =
        zip_get_name(impl_->archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
    return name != nullptr ? std::string(name) : std::string();
}

void ZipReader::extractTo(std::int64_t index, const std::string& target) const {
    const std::string name = entryName(index);
    std::unique_ptr<zip_file_t, ZipFileCloser> entry(
        zip_fopen_index(impl_->archive, static_cast<zip_uint64_t>(index), 0));
    if (!entry) {
        throw ZipEntryError("Cannot read the entry \"" + name +
                            "\": " + LibzipText(zip_get_error(impl_->archive)));
    }

    const std::filesystem::path targetPath = ToOsPath(target);
    const std::filesystem::path temp = TemporaryBeside(targetPath);
    std::FILE* out = CreateExclusive(temp);
    if (out == nullptr) {
        throw FileError(target, "Cannot create file (" + ErrnoText(errno) + ")");
    }
    std::error_code ignored;
    auto discard = [&] {
        std::fclose(out);
        std::filesystem::remove(temp, ignored);
    };

    std::vector<char> buffer(kBufferSize);
    for (;;) {
        // libzip checks the CRC once the last byte has been read, so a
        // damaged entry fails here, before anything replaces the target.
        const zip_int64_t got = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (got < 0) {
            const std::string text = LibzipText(zip_file_get_error(entry.get()));
            discard();
            throw ZipEntryError("The entry \"" + name + "\" is damaged: " + text);
        }
        if (got == 0) {
            break;
        }
        if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), out) !=
            static_cast<std::size_t>(got)) {
            const int error = errno;
            discard();
            throw FileError(target, "Cannot write file (" + ErrnoText(error) + ")");
        }
    }
    const bool flushed = FlushToDisk(out);
    const int flushErrno = errno;
    const bool closed = std::fclose(out) == 0;
    if (!flushed || !closed) {
        std::filesystem::remove(temp, ignored);
        throw FileError(target, "Cannot write file (" + ErrnoText(flushErrno) + ")");
    }
    std::error_code renameError;
    std::filesystem::rename(temp, targetPath, renameError);
    if (renameError) {
        std::filesystem::remove(temp, ignored);
        throw FileError(target, "Cannot replace file (" + renameError.message() + ")");
    }
}

}  // namespace quorvane::platform
