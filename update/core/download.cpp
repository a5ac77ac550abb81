#include "update/core/download.h"

#include "platform/folder_view.h"
#include "platform/http_client.h"
#include "shared/atomic_file.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "shared/proxy_definition.h"
#include "update/core/update_paths.h"

#include <filesystem>

namespace quorvane::update {
int GaugePercent(std::int64_t bytes) {
    if (bytes <= 0) {
        return 0;
    }
    return bytes >= kGaugeFullBytes ? 100 : static_cast<int>(bytes * 100 / kGaugeFullBytes);
}

std::string DownloadUpdate(const std::string& siteUrl, const std::string& workingDir,
                           const DownloadCallbacks& callbacks, const DownloadLimits& limits) {
    const std::filesystem::path archive = ToOsPath(JoinPath(workingDir, kArchiveName));
    std::error_code removeError;
    std::filesystem::remove(archive, removeError);
    if (removeError) {
        throw FileError(FromOsPath(archive), "Cannot delete file (" + removeError.message() + ")");
    }

    platform::HttpClient http;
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
    if (callbacks.archiveProgress) {
        http.onProgress(callbacks.archiveProgress);
    }

    // The archive goes straight to disk, whatever its size, and takes its
    // name only when it is complete.
    // A trickling download may leave its partial file untouched for long, but
    // never past the deadline.
    AtomicFileWriter partial(FromOsPath(archive), ".part",
                             std::chrono::seconds(kDownloadDeadlineMs / 1000) + kStaleTemporaryAge);
    http.getToFile(siteUrl + "/" + kArchiveName, FromOsPath(partial.temporaryPath()));
    partial.commit();

    // The gauge shows the archive only.
    http.onProgress(nullptr);
    return http.get(siteUrl + "/newupd.dat");
}

}  // namespace quorvane::update
