#pragma once

#include "shared/proxy_settings.h"
#include "shared/reason.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A blocking HTTP(S) GET client on libcurl. Cookies live in memory for the
// client's life; redirects are followed. A failure (no connection, a read
// time-out, a status of 400 or above, a redirect left without a target, an
// answer without content: 204, 205, 304) throws HttpError with a readable
// message. The callbacks run on the thread that called get(); a call to get()
// from inside a callback throws instead of starting a second transfer.
namespace quorvane::platform {

class HttpError : public ReasonedError {
public:
    HttpError(const std::string& message, int status = 0)
        : ReasonedError(message), status_(status) {}
    explicit HttpError(Reason reason, int status = 0)
        : ReasonedError(std::move(reason)), status_(status) {}
    int status() const { return status_; }  // 0 when no HTTP status was received

private:
    int status_;
};

// The transfer was ended by its cancel flag.
class HttpCancelled : public HttpError {
public:
    HttpCancelled() : HttpError(Reason{ReasonKind::HttpCancelled}) {}
};

// The answer's own refusal: the check given to fetchToFile turned the
// answer down before any of its body was written.
class HttpAnswerRefused : public HttpError {
public:
    explicit HttpAnswerRefused(int status)
        : HttpError(Reason{ReasonKind::HttpAnswerRefused}, status) {}
};

// The answer ran past the bound set for it (setMaxBodyBytes, or
// setMaxFileBytes for a file); nothing past the bound was kept.
class HttpTooLong : public HttpError {
public:
    explicit HttpTooLong(std::int64_t limit)
        : HttpError(Reason{ReasonKind::HttpTooLong, {std::to_string(limit)}}), limit_(limit) {}
    std::int64_t limit() const { return limit_; }

private:
    std::int64_t limit_;
};

// The final answer of a request (after redirects): its status and headers.
struct HttpAnswer {
    long status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    // The value of the first header of that name (any case), empty when none.
    std::string header(std::string_view name) const;
};

// Reads one line of an answer's head into answer: a status line ("HTTP/...")
// starts a new answer and returns true; a header line is added to it; any
// other line is ignored.
bool ReadAnswerLine(std::string_view line, HttpAnswer& answer);

class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void setHeader(const std::string& name, const std::string& value);
    void removeHeader(const std::string& name);
    // No data for this long fails the request; 0 means no limit.
    void setReadTimeoutMs(long milliseconds);
    void setConnectTimeoutMs(long milliseconds);
    // A request not finished this long after it began fails, however steadily
    // data trickles in; 0 means no limit.
    void setDeadlineMs(long milliseconds);
    // Another thread sets the flag to end the running transfer: it stops
    // within a tenth of a second and throws HttpCancelled. The flag must
    // outlive the client's requests; nullptr means none.
    void setCancelFlag(const std::atomic<bool>* flag);
    // A longer body of get() fails the request with HttpTooLong rather than
    // fill memory; 0 means no limit.
    void setMaxBodyBytes(std::int64_t bytes);
    // fetchToFile writes at most this many bytes of one body; the bytes
    // past it are not written and the transfer ends with HttpTooLong. It may
    // be set from fetchToFile's accept, once the answer has told its size.
    // 0 means no limit.
    void setMaxFileBytes(std::int64_t bytes);
    ProxySettings& proxy();

    // Bytes received so far in the current transfer (starts again from 0 for
    // each request).
    void onProgress(std::function<void(std::int64_t bytesSoFar)> callback);
    // Status texts: resolving, connecting, connected, disconnected.
    void onStatus(std::function<void(const std::string& status)> callback);

    std::string get(const std::string& url);
    // Streams the body into a file (code page 1251 path), created or truncated.
    // The file cannot be created or written: FileError, and no file is left.
    void getToFile(const std::string& url, const std::string& path);

    enum class FileMode {
        Create,  // made, or emptied when it is there
        Append,  // the existing file, written on at its end
    };
    // Streams the body into path (code page 1251). Before the first byte is
    // written, accept (when set) sees the final answer; false ends the
    // transfer with HttpAnswerRefused, nothing written. What arrived before
    // a network failure, a time-out or a cancel stays in the file, so the
    // caller can ask for the rest later. A file that cannot be opened or
    // written throws FileError; after a failed write the file is removed.
    void fetchToFile(const std::string& url, const std::string& path, FileMode mode,
                     const std::function<bool(const HttpAnswer&)>& accept = {});

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane::platform
