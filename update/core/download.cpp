#include "update/core/download.h"

#include "platform/folder_view.h"
#include "platform/http_client.h"
#include "platform/zip_reader.h"
#include "shared/atomic_file.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "shared/os_calls.h"
#include "shared/proxy_definition.h"
#include "update/core/update_paths.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

namespace quorvane::update {
namespace {

namespace fs = std::filesystem;
using platform::HttpAnswer;
using platform::HttpClient;

// What the record beside a part says about it.
struct PartRecord {
    std::string site;
    std::string validator;
    std::int64_t total = 0;
    std::int64_t started = 0;
};

struct PartFiles {
    std::string part;
    std::string record;
};

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<std::int64_t> ParseNumber(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

void Discard(const PartFiles& files) {
    std::error_code ignored;
    os::Remove(ToOsPath(files.record), ignored);
    os::Remove(ToOsPath(files.part), ignored);
}

std::optional<PartRecord> ReadRecord(const std::string& path) {
    try {
        const LineList lines = LoadLines(ToOsPath(path));
        if (lines.size() != 5 || lines[0] != kPartRecordMark) {
            return std::nullopt;
        }
        const auto total = ParseNumber(lines[3]);
        const auto started = ParseNumber(lines[4]);
        if (!total || !started || lines[2].empty()) {
            return std::nullopt;
        }
        return PartRecord{lines[1], lines[2], *total, *started};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The part an earlier try left for this site, when it may be continued;
// any other part is thrown away.
std::optional<PartRecord> UsablePart(const PartFiles& files, const std::string& siteUrl) {
    const std::optional<PartRecord> record = ReadRecord(files.record);
    std::error_code error;
    const auto size = os::FileSize(ToOsPath(files.part), error);
    const std::int64_t age = record ? Now() - record->started : -1;
    if (!record || error || record->site != siteUrl || age < 0 || age > kPartMaxAgeSeconds ||
        size == 0 || static_cast<std::int64_t>(size) >= record->total) {
        Discard(files);
        return std::nullopt;
    }
    return record;
}

// A strong ETag names one version of the file; a weak one may not be used
// for a range, so the date stands in for it.
std::string Validator(const HttpAnswer& answer) {
    const std::string etag = answer.header("ETag");
    if (!etag.empty() && etag.rfind("W/", 0) != 0) {
        return etag;
    }
    return answer.header("Last-Modified");
}

// A part and its rest can make a whole of the wrong size, or one that
// mixes two versions of the archive under one validator: it must open as a
// zip and every entry must read back with its checksum.
bool IsWholeArchive(const std::string& path) {
    try {
        platform::ZipReader archive(path);
        for (std::int64_t index = 0; index < archive.entryCount(); ++index) {
            archive.verify(index);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// "bytes FIRST-LAST/TOTAL" of a 206 answer is the rest of this part.
bool IsTheRest(const std::string& contentRange, std::int64_t offset, std::int64_t total) {
    const std::string expected = "bytes " + std::to_string(offset) + "-" +
                                 std::to_string(total - 1) + "/" + std::to_string(total);
    return contentRange == expected;
}

bool IsAccessDenied(std::error_code error) {
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

// The part, opened to be continued and closed again, so that a folder that
// refuses this user is told as such before anything is asked of the site.
void CheckPartWritable(const std::string& path) {
    std::FILE* file = os::OpenForAppending(ToOsPath(path));
    if (file == nullptr) {
        const std::error_code error(errno, std::generic_category());
        const std::string reason = "Cannot open file for writing (" + error.message() + ")";
        if (IsAccessDenied(error)) {
            throw AccessDeniedError(ToOsPath(path), reason);
        }
        throw FileError(ToOsPath(path), reason);
    }
    std::fclose(file);
}

// A new, empty part. Whatever lies under its name goes first and the file
// is made exclusively, so nothing planted there is written through. A
// folder that refuses this user is told as such.
void CreatePart(const std::string& path) {
    std::error_code removeError;
    os::Remove(ToOsPath(path), removeError);
    std::FILE* file = os::CreateNewFile(ToOsPath(path));
    if (file == nullptr) {
        const std::error_code error(removeError ? removeError.value() : errno,
                                    std::generic_category());
        const std::string reason = "Cannot create file (" + error.message() + ")";
        if (IsAccessDenied(error)) {
            throw AccessDeniedError(ToOsPath(path), reason);
        }
        throw FileError(ToOsPath(path), reason);
    }
    std::fclose(file);
}

class ArchiveDownload {
public:
    ArchiveDownload(HttpClient& http, std::string siteUrl, PartFiles files,
                    const DownloadCallbacks& callbacks)
        : http_(http),
          siteUrl_(std::move(siteUrl)),
          url_(siteUrl_ + "/" + kArchiveName),
          files_(std::move(files)),
          callbacks_(callbacks) {}

    // False when the site's answer or the result means starting afresh.
    bool resume(const PartRecord& record) {
        CheckPartWritable(files_.part);
        std::error_code sizeError;
        const auto partSize = os::FileSize(ToOsPath(files_.part), sizeError);
        if (sizeError) {
            throw fs::filesystem_error("file_size", ToOsPath(files_.part), sizeError);
        }
        const auto offset = static_cast<std::int64_t>(partSize);
        report(offset);
        followProgress(offset);
        http_.setHeader("Range", "bytes=" + std::to_string(offset) + "-");
        http_.setHeader("If-Range", record.validator);
        struct Plain {
            HttpClient& http;
            ~Plain() {
                http.removeHeader("Range");
                http.removeHeader("If-Range");
            }
        } plain{http_};
        try {
            // A 200 is the whole file: the site takes no ranges, or the
            // archive changed since the part began.
            http_.fetchToFile(
                url_, files_.part, HttpClient::FileMode::Append, [&](const HttpAnswer& answer) {
                    return answer.status == 206 &&
                           IsTheRest(answer.header("Content-Range"), offset, record.total);
                });
        } catch (const platform::HttpAnswerRefused&) {
            return false;
        } catch (const platform::HttpError& error) {
            if (error.status() == 416) {  // the site has no such range any more
                return false;
            }
            throw;
        }
        std::error_code error;
        const auto size = os::FileSize(ToOsPath(files_.part), error);
        return !error && static_cast<std::int64_t>(size) == record.total &&
               IsWholeArchive(files_.part);
    }

    void fresh() {
        std::error_code ignored;
        os::Remove(ToOsPath(files_.record), ignored);
        report(0);
        followProgress(0);
        CreatePart(files_.part);
        bool resumable = false;
        try {
            http_.fetchToFile(url_, files_.part, HttpClient::FileMode::Append,
                              [&](const HttpAnswer& answer) {
                                  resumable = answer.status == 200 && recordPart(answer);
                                  return true;
                              });
        } catch (const FileError&) {
            Discard(files_);
            throw;
        } catch (...) {
            if (!resumable) {
                Discard(files_);
            }
            throw;
        }
    }

private:
    void report(std::int64_t bytes) const {
        if (callbacks_.archiveProgress) {
            callbacks_.archiveProgress(bytes);
        }
    }

    void followProgress(std::int64_t offset) {
        if (callbacks_.archiveProgress) {
            http_.onProgress([this, offset](std::int64_t bytes) { report(offset + bytes); });
        }
    }

    // Written before the first byte, so a part never lies without its
    // record; false when the answer cannot be continued later.
    bool recordPart(const HttpAnswer& answer) {
        const std::string validator = Validator(answer);
        const auto total = ParseNumber(answer.header("Content-Length"));
        if (validator.empty() || !total || *total <= 0) {
            return false;
        }
        try {
            SaveLines(ToOsPath(files_.record), {kPartRecordMark, siteUrl_, validator,
                                                std::to_string(*total), std::to_string(Now())});
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    HttpClient& http_;
    std::string siteUrl_;
    std::string url_;
    PartFiles files_;
    const DownloadCallbacks& callbacks_;
};

}  // namespace

int GaugePercent(std::int64_t bytes) {
    if (bytes <= 0) {
        return 0;
    }
    return bytes >= kGaugeFullBytes ? 100 : static_cast<int>(bytes * 100 / kGaugeFullBytes);
}

std::string DownloadUpdate(const std::string& siteUrl, const std::string& workingDir,
                           const DownloadCallbacks& callbacks, const DownloadLimits& limits) {
    const std::string archive = JoinPath(workingDir, kArchiveName);
    const fs::path archivePath = ToOsPath(archive);
    std::error_code removeError;
    os::Remove(archivePath, removeError);
    if (removeError) {
        const std::string reason = "Cannot delete file (" + removeError.message() + ")";
        if (IsAccessDenied(removeError)) {
            throw AccessDeniedError(ToOsPath(archive), reason);
        }
        throw FileError(ToOsPath(archive), reason);
    }
    // Earlier versions streamed into uniquely named temporaries; one a
    // crashed run left is cleared once it cannot belong to a live download.
    RemoveStaleFiles(
        archivePath.parent_path(),
        [](std::string_view name) { return IsTemporaryName(name, kArchiveName, kPartSuffix); },
        std::chrono::seconds(kDownloadDeadlineMs / 1000) + kStaleTemporaryAge);

    HttpClient http;
    http.setHeader("User-Agent", "Mozilla/3.0");
    http.setHeader("Accept", "text/html, */*");
    http.setConnectTimeoutMs(limits.connectTimeoutMs);
    http.setReadTimeoutMs(limits.readTimeoutMs);
    http.setDeadlineMs(kDownloadDeadlineMs);
    http.setCancelFlag(callbacks.cancel);
    // Written by the modules: it may lie in the user's VirtualStore.
    ApplyProxyDefinition(http.proxy(), platform::SharedFileReadPath(kProxyDefinitionPath));
    if (callbacks.status) {
        http.onStatus(callbacks.status);
    }

    const PartFiles files{archive + kPartSuffix, archive + kPartRecordSuffix};
    ArchiveDownload download(http, siteUrl, files, callbacks);
    const std::optional<PartRecord> record = UsablePart(files, siteUrl);
    if (!record || !download.resume(*record)) {
        download.fresh();
    }
    if (const std::error_code error = os::ReplaceByRename(ToOsPath(files.part), archivePath)) {
        throw FileError(ToOsPath(archive), "Cannot replace file (" + error.message() + ")");
    }
    std::error_code ignored;
    os::Remove(ToOsPath(files.record), ignored);

    // The gauge shows the archive only.
    http.onProgress(nullptr);
    return http.get(siteUrl + "/newupd.dat");
}

}  // namespace quorvane::update
