#include "update/core/download.h"

#include "platform/http_client.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "shared/proxy_definition.h"
#include "update/core/update_paths.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace quorvane::update {
namespace {

constexpr long kConnectTimeoutMs = 30000;
constexpr long kReadTimeoutMs = 60000;

// Creates a new, empty file with a fresh name beside target. Exclusive
// creation fails on anything already there, a planted link included.
std::filesystem::path CreateTemporaryBeside(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        std::filesystem::path temp = target;
        temp += ".part" + std::to_string(stamp % 1000000007) + "-" + std::to_string(counter++);
#ifdef _WIN32
        std::FILE* file = _wfopen(temp.c_str(), L"wbx");
#else
        std::FILE* file = std::fopen(temp.c_str(), "wbx");
#endif
        if (file != nullptr) {
            std::fclose(file);
            return temp;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    throw FileError(FromOsPath(target),
                    "Cannot create a file beside (" + std::generic_category().message(errno) + ")");
}

// Removes the temporary file unless it has been renamed.
class TemporaryFile {
public:
    explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void renameTo(const std::filesystem::path& target) {
        std::error_code error;
        std::filesystem::rename(path_, target, error);
        if (error) {
            throw FileError(FromOsPath(target), "Cannot replace file (" + error.message() + ")");
        }
        path_.clear();
    }

private:
    std::filesystem::path path_;
};

}  // namespace

int GaugePercent(std::int64_t bytes) {
    if (bytes <= 0) {
        return 0;
    }
    return bytes >= kGaugeFullBytes ? 100 : static_cast<int>(bytes * 100 / kGaugeFullBytes);
}

std::string DownloadUpdate(const std::string& siteUrl, const std::string& workingDir,
                           const DownloadCallbacks& callbacks) {
    const std::filesystem::path archive = ToOsPath(JoinPath(workingDir, kArchiveName));
    std::error_code removeError;
    std::filesystem::remove(archive, removeError);
    if (removeError) {
        throw FileError(FromOsPath(archive), "Cannot delete file (" + removeError.message() + ")");
    }

    platform::HttpClient http;
    http.setHeader("User-Agent", "Mozilla/3.0");
    http.setHeader("Accept", "text/html, */*");
    http.setConnectTimeoutMs(kConnectTimeoutMs);
    http.setReadTimeoutMs(kReadTimeoutMs);
    ApplyProxyDefinition(http.proxy());
    if (callbacks.status) {
        http.onStatus(callbacks.status);
    }
    if (callbacks.archiveProgress) {
        http.onProgress(callbacks.archiveProgress);
    }

    // The archive goes straight to disk, whatever its size, and takes its
    // name only when it is complete.
    TemporaryFile partial(CreateTemporaryBeside(archive));
    http.getToFile(siteUrl + "/" + kArchiveName, FromOsPath(partial.path()));
    partial.renameTo(archive);

    // The gauge shows the archive only.
    http.onProgress(nullptr);
    return http.get(siteUrl + "/newupd.dat");
}

}  // namespace quorvane::update
