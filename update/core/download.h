#pragma once

#include "platform/file_replace.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Fetching an update from the update site: the archive, streamed to disk,
// and a fresh copy of the update list.
namespace quorvane::update {

// Bytes of the archive at which the gauge reads 100.
inline constexpr std::int64_t kGaugeFullBytes = 430000;

// floor(bytes * 100 / 430000), held at 100.
int GaugePercent(std::int64_t bytes);

struct DownloadCallbacks {
    // Bytes of the archive received so far, the part kept from an earlier
    // try included; not called for the update list.
    std::function<void(std::int64_t bytes)> archiveProgress;
    // The length of the whole archive for the try that follows: a resumed
    // one knows it from the start; a fresh one says 0 first, then the
    // length its answer announces (0 when none) before the first byte.
    std::function<void(std::int64_t total)> archiveLength;
    // The client's status texts (resolving, connecting, ...), both requests.
    std::function<void(const std::string& status)> status;
    // Set from another thread, it ends the running request at once
    // (platform::HttpCancelled); the part received so far is kept.
    const std::atomic<bool>* cancel = nullptr;
};

// However steadily bytes trickle in, each request ends after this long. A
// real archive on a slow line takes minutes; half an hour leaves room for it.
inline constexpr long kDownloadDeadlineMs = 30L * 60 * 1000;

// How long the site may stay silent; tests set short ones. The overall
// deadline above is fixed, as the age of a stale partial file counts on it.
struct DownloadLimits {
    long connectTimeoutMs = 30000;
    long readTimeoutMs = 60000;  // with no data at all
};

// A download of the archive that broke off leaves its part in workingDir as
// "qorb.zip.part", beside "qorb.zip.part.txt": CR LF lines holding a mark,
// the site's base URL, the validator of the site's first answer (its
// strong ETag, else its Last-Modified), the size it announced, and the
// time of that answer in seconds since 1970 (UTC). Only an answer with a
// validator and a size leaves a part; a part older than a day, from another
// site, or without its record is thrown away.
inline constexpr const char* kPartSuffix = ".part";
inline constexpr const char* kPartRecordSuffix = ".part.txt";
inline constexpr const char* kPartRecordMark = "qorb.zip part";
inline constexpr std::int64_t kPartMaxAgeSeconds = 24 * 60 * 60;

// The working folder refuses this user: the updater needs an
// administrator's rights there.
using platform::AccessDeniedError;

// The vendor's detached signature of the archive lies beside it on the site.
inline constexpr const char* kSignatureSuffix = ".minisig";

// What one download brought.
struct DownloadedUpdate {
    std::string list;                      // the body of "/newupd.dat"
    std::optional<std::string> signature;  // of "/qorb.zip.minisig"; none when the site has none
    bool signatureTooLong = false;
};

// Deletes "qorb.zip" in workingDir and downloads siteUrl + "/qorb.zip" into
// "qorb.zip.part" there: a part left by an earlier try is continued with a
// range request (If-Range on its validator) and checked whole (the size the
// site announced, and it must open as a zip whose every entry reads back
// with its checksum) before it counts; a site that sends the whole file
// instead, or a part that fails the check, starts afresh. Once complete the part is renamed to
// "qorb.zip", then siteUrl + "/newupd.dat" (at most kUpdateListMaxBytes) and the signature are
// fetched and returned. The archive is bounded (bounds.h): its announced
// size is checked before the first byte is written, and the transfer ends
// at the bound, or at the size announced, when more arrives; either throws
// BoundError with the part and its record gone. The proxy comes
// from the suite's proxy definition, read relative to the current
// directory. Any failure throws; a broken-off or cancelled transfer keeps
// its part; "qorb.zip" may already have been replaced when the update list
// fails. A working folder that refuses this user throws AccessDeniedError.
DownloadedUpdate DownloadUpdate(const std::string& siteUrl, const std::string& workingDir,
                                const DownloadCallbacks& callbacks,
                                const DownloadLimits& limits = {});

// Checks the downloaded "qorb.zip" in workingDir against the signature the
// site published for it and the identity line of the update list fetched
// with it (the key built in, see signature.h); a refusal throws
// SignatureError and removes the archive, so nothing unchecked is left to
// unpack.
void CheckUpdateSignature(const std::string& workingDir, const DownloadedUpdate& update);

}  // namespace quorvane::update
