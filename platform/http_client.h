#pragma once

#include "shared/proxy_settings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

// A blocking HTTP(S) GET client on libcurl. Cookies live in memory for the
// client's life; redirects are followed. A failure (no connection, a read
// time-out, a status of 400 or above) throws HttpError with a readable
// message. The callbacks run on the thread that called get(); a call to get()
// from inside a callback throws instead of starting a second transfer.
namespace quorvane::platform {

class HttpError : public std::runtime_error {
public:
    HttpError(const std::string& message, int status = 0)
        : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }  // 0 when no HTTP status was received

private:
    int status_;
};

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void setHeader(const std::string& name, const std::string& value);
    // No data for this long fails the request; 0 means no limit.
    void setReadTimeoutMs(long milliseconds);
    void setConnectTimeoutMs(long milliseconds);
    // A longer body of get() fails the request rather than fill memory; 0
    // means no limit. Files are not limited.
    void setMaxBodyBytes(std::int64_t bytes);
    ProxySettings& proxy();

    // Bytes received so far in the current transfer (starts again from 0 for
    // each request).
    void onProgress(std::function<void(std::int64_t bytesSoFar)> callback);
    // Status texts: resolving, connecting, connected, disconnected.
    void onStatus(std::function<void(const std::string& status)> callback);

    std::string get(const std::string& url);
    // Streams the body into a file (code page 1251 path), created or truncated.
    void getToFile(const std::string& url, const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane::platform
