#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// Fetching an update from the update site: the archive, streamed to disk,
// and a fresh copy of the update list.
namespace quorvane::update {

// Bytes of the archive at which the gauge reads 100.
inline constexpr std::int64_t kGaugeFullBytes = 430000;

// floor(bytes * 100 / 430000), held at 100.
int GaugePercent(std::int64_t bytes);

struct DownloadCallbacks {
    // Bytes of the archive received so far; not called for the update list.
    std::function<void(std::int64_t bytes)> archiveProgress;
    // The client's status texts (resolving, connecting, ...), both requests.
    std::function<void(const std::string& status)> status;
    // Set from another thread, it ends the running request at once
    // (platform::HttpCancelled); the partial archive is removed.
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

// Deletes "qorb.zip" in workingDir, downloads siteUrl + "/qorb.zip" into a
// temporary file there and renames it to "qorb.zip" once it is complete, then
// fetches siteUrl + "/newupd.dat" and returns its body. The proxy comes from
// the suite's proxy definition, read relative to the current directory.
// Any failure throws; "qorb.zip" may already have been replaced when the
// update list fails.
std::string DownloadUpdate(const std::string& siteUrl, const std::string& workingDir,
                           const DownloadCallbacks& callbacks, const DownloadLimits& limits = {});

}  // namespace quorvane::update
