#include "update/core/download.h"

#include "platform/folder_view.h"
#include "platform/http_client.h"
#include "platform/zip_reader.h"
#include "shared/atomic_file.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "shared/os_calls.h"
#include "shared/proxy_definition.h"
#include "update/core/bounds.h"
#include "update/core/completion.h"
#include "update/core/part_record.h"
#include "update/core/signature.h"
#include "update/core/update_paths.h"

#include <algorithm>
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

struct PartFiles {
    std::string part;
    std::string record;
};

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Discard(const PartFiles& files) {
    std::error_code ignored;
    os::Remove(ToOsPath(files.record), ignored);
    os::Remove(ToOsPath(files.part), ignored);
}

std::optional<PartRecord> ReadRecord(const std::string& path) {
    try {
        return ParsePartRecord(LoadLines(ToOsPath(path)));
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
    if (!record || error ||
        !PartMayBeContinued(*record, static_cast<std::int64_t>(size), siteUrl, Now())) {
        Discard(files);
        return std::nullopt;
    }
    return record;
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

// The body's length as the answer gives it; 0 when it gives none.
std::int64_t AnnouncedLength(const HttpAnswer& answer) {
    const auto length = ParseNumber(answer.header("Content-Length"));
    return length && *length > 0 ? *length : 0;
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
        const Reason reason = Reason{ReasonKind::FileOpenForWriting, {error.message()}};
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
        const Reason reason = Reason{ReasonKind::FileCreate, {error.message()}};
        if (IsAccessDenied(error)) {
            throw AccessDeniedError(ToOsPath(path), reason);
        }
        throw FileError(ToOsPath(path), reason);
    }
    std::fclose(file);
}

// The most of an archive of `total` bytes (-1: not told) that may be
// written now, `offset` of it being on disk already, and the bound that
// sets it; throws BoundError when the told size itself passes a bound.
struct ArchiveRoom {
    std::int64_t bytes = 0;
    BoundError bound;
};

ArchiveRoom RoomForArchive(const std::string& workingDir, std::int64_t total, std::int64_t offset) {
    if (total > kArchiveMaxBytes) {
        throw BoundError(Bound::Archive, kArchiveMaxBytes);
    }
    const std::int64_t room = UsableRoom(workingDir);
    if (room >= 0 && total >= 0 && total - offset > room) {
        throw BoundError(Bound::FreeRoom, room);
    }
    ArchiveRoom result =
        total >= 0 ? ArchiveRoom{total - offset, BoundError(Bound::AnnouncedSize, total)}
                   : ArchiveRoom{kArchiveMaxBytes, BoundError(Bound::Archive, kArchiveMaxBytes)};
    if (room >= 0 && room < result.bytes) {
        result = ArchiveRoom{room, BoundError(Bound::FreeRoom, room)};
    }
    return result;
}

class ArchiveDownload {
public:
    ArchiveDownload(HttpClient& http, std::string siteUrl, std::string workingDir, PartFiles files,
                    const DownloadCallbacks& callbacks)
        : http_(http),
          workingDir_(std::move(workingDir)),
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
        announce(record.total);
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
        std::optional<BoundError> refusal;
        std::optional<ArchiveRoom> room;
        try {
            // A 200 is the whole file: the site takes no ranges, or the
            // archive changed since the part began. The rest ends at the
            // size the record names, however long the site goes on.
            http_.fetchToFile(
                url_, files_.part, HttpClient::FileMode::Append, [&](const HttpAnswer& answer) {
                    if (answer.status != 206 ||
                        !IsTheRest(answer.header("Content-Range"), offset, record.total)) {
                        return false;
                    }
                    try {
                        room.emplace(RoomForArchive(workingDir_, record.total, offset));
                        http_.setMaxFileBytes(room->bytes);
                    } catch (const BoundError& error) {
                        refusal = error;
                        return false;
                    }
                    return true;
                });
        } catch (const platform::HttpAnswerRefused&) {
            if (refusal) {
                Discard(files_);
                throw *refusal;
            }
            return false;
        } catch (const platform::HttpTooLong&) {
            Discard(files_);
            throw room->bound;
        } catch (const FileError&) {
            Discard(files_);  // a part the client removed takes its record along
            throw;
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
        announce(0);
        report(0);
        followProgress(0);
        CreatePart(files_.part);
        bool resumable = false;
        std::optional<BoundError> refusal;
        std::optional<ArchiveRoom> room;
        try {
            // Checked against its announced size before the first byte is
            // written, and ended at the bound while it arrives.
            http_.fetchToFile(url_, files_.part, HttpClient::FileMode::Append,
                              [&](const HttpAnswer& answer) {
                                  const std::int64_t announced =
                                      ParseNumber(answer.header("Content-Length")).value_or(-1);
                                  try {
                                      room.emplace(RoomForArchive(workingDir_, announced, 0));
                                      http_.setMaxFileBytes(room->bytes);
                                  } catch (const BoundError& error) {
                                      refusal = error;
                                      return false;
                                  }
                                  resumable = answer.status == 200 && recordPart(answer);
                                  announce(answer.status == 200 ? AnnouncedLength(answer) : 0);
                                  return true;
                              });
        } catch (const platform::HttpAnswerRefused&) {
            Discard(files_);
            if (refusal) {
                throw *refusal;
            }
            throw;
        } catch (const platform::HttpTooLong&) {
            Discard(files_);
            throw room->bound;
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
    void announce(std::int64_t total) const {
        if (callbacks_.archiveLength) {
            callbacks_.archiveLength(total);
        }
    }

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
    std::string workingDir_;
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

DownloadedUpdate DownloadUpdate(const std::string& siteUrl, const std::string& workingDir,
                                const DownloadCallbacks& callbacks, const DownloadLimits& limits) {
    const std::string archive = JoinPath(workingDir, kArchiveName);
    const fs::path archivePath = ToOsPath(archive);
    std::error_code removeError;
    os::Remove(archivePath, removeError);
    if (removeError) {
        const Reason reason = Reason{ReasonKind::FileDelete, {removeError.message()}};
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
    ArchiveDownload download(http, siteUrl, workingDir, files, callbacks);
    const std::optional<PartRecord> record = UsablePart(files, siteUrl);
    if (!record || !download.resume(*record)) {
        download.fresh();
    }
    if (const std::error_code error = os::ReplaceByRename(ToOsPath(files.part), archivePath)) {
        throw FileError(ToOsPath(archive), Reason{ReasonKind::FileReplace, {error.message()}});
    }
    std::error_code ignored;
    os::Remove(ToOsPath(files.record), ignored);

    // The gauge shows the archive only.
    http.onProgress(nullptr);
    http.setMaxBodyBytes(kUpdateListMaxBytes);
    DownloadedUpdate update;
    try {
        update.list = http.get(siteUrl + "/newupd.dat");
    } catch (const platform::HttpTooLong&) {
        throw BoundError(Bound::UpdateList, kUpdateListMaxBytes);
    }
    // No signature is told apart from no connection: only the check after
    // this may say what the archive lacks.
    http.setMaxBodyBytes(static_cast<std::int64_t>(kSignatureMaxBytes));
    try {
        update.signature = http.get(siteUrl + "/" + kArchiveName + kSignatureSuffix);
    } catch (const platform::HttpCancelled&) {
        throw;
    } catch (const platform::HttpTooLong&) {
        update.signatureTooLong = true;
    } catch (const platform::HttpError& error) {
        if (error.status() == 0) {
            throw;
        }
    }
    return update;
}

void CheckUpdateSignature(const std::string& workingDir, const DownloadedUpdate& update) {
    const std::string archive = JoinPath(workingDir, kArchiveName);
    try {
        if (update.signatureTooLong) {
            throw SignatureError(SignatureFault::Malformed, "The signature file is longer than " +
                                                                std::to_string(kSignatureMaxBytes) +
                                                                " bytes");
        }
        if (!update.signature) {
            throw SignatureError(SignatureFault::Missing, "The site has no signature file");
        }
        VerifyArchive(archive, ParseSignature(*update.signature), BuiltInPublicKey(),
                      IdentityLine(update.list));
    } catch (...) {
        // An archive that is not the vendor's is not kept to be mistaken
        // for one later.
        std::error_code ignored;
        os::Remove(ToOsPath(archive), ignored);
        throw;
    }
}

}  // namespace quorvane::update
