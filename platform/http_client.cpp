#include "platform/http_client.h"

#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "shared/os_calls.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace quorvane::platform {
namespace {

using Clock = std::chrono::steady_clock;

void InitCurlOnce() {
    // The global set-up must come before the first handle is made and is not thread-safe in every
    // libcurl build, so it runs once per process, whichever thread makes the first client.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool SameHeaderName(const std::string& a, const std::string& b) {
    // HTTP header names ignore case. The cast matters because tolower is undefined for negative
    // char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The proxy is always an HTTP proxy at a host name or address: the text of
// the setting is a host and never picks another protocol.
std::string ProxyUrl(const std::string& host) {
    const bool bareIpv6 = host.find(':') != std::string::npos && host.front() != '[';
    return "http://" + (bareIpv6 ? "[" + host + "]" : host);
}

// Returned from the body callback, any count but the one given stops the
// transfer with a write error.
constexpr size_t kAbortTransfer = 0;

// Buffers that the handle points to live only for one request; the handle
// lets go of them before they go, even when a callback throws.
struct RequestBuffers {
    CURL* easy;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    explicit RequestBuffers(CURL* handle) : easy(handle) {
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    }
    ~RequestBuffers() {
        // The options are cleared before the list is freed, because the easy handle lives on in
        // Impl and would otherwise keep pointers to memory that is gone.
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers);
    }
    RequestBuffers(const RequestBuffers&) = delete;
    RequestBuffers& operator=(const RequestBuffers&) = delete;
};

}  // namespace

struct HttpClient::Impl {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    std::vector<std::pair<std::string, std::string>> headers;
    long readTimeoutMs = 0;
    long connectTimeoutMs = 0;
    long deadlineMs = 0;
    const std::atomic<bool>* cancel = nullptr;
    std::int64_t maxBodyBytes = 0;
    std::int64_t maxFileBytes = 0;
    ProxySettings proxy;
    std::function<void(std::int64_t)> progress;
    std::function<void(const std::string&)> status;
    // A progress or status callback that starts another request on the same client gets an
    // HttpError instead of resetting the transfer under way. This is a plain bool, so it does not
    // arbitrate between threads.
    bool busy = false;

    // State of the transfer in progress, touched by libcurl's callbacks.
    struct Transfer {
        std::string* body = nullptr;  // in memory, or
        std::FILE* file = nullptr;    // streamed to a file
        // The causes of an early end have flags of their own, because libcurl reports an
        // unwritable, refused or overlong body alike as a write error.
        bool fileWriteFailed = false;
        int fileWriteErrno = 0;
        bool readTimedOut = false;
        bool deadlinePassed = false;
        bool cancelled = false;
        bool bodyTooLong = false;
        bool requestSent = false;  // connected, the request on its way
        // Sees the final answer before its body is written; may refuse it.
        const std::function<bool(const HttpAnswer&)>* accept = nullptr;
        bool answerChecked = false;
        bool answerRefused = false;
        HttpAnswer answer;
        long responseStatus = 0;  // of the response being received
        std::string statusLine;
        std::int64_t bytes = 0;
        Clock::time_point lastActivity;

        // False when the caller's check turned the answer down.
        bool checkAnswer() {
            // Asks accept at most once per request: OnBody comes here for each chunk of a final
            // answer and perform once more at the end, and the stored verdict serves the later
            // calls. A null pointer or an empty function lets every answer pass.
            if (accept != nullptr && *accept && !answerChecked) {
                answerChecked = true;
                answerRefused = !(*accept)(answer);
            }
            return !answerRefused;
        }
    } transfer;

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto& t = static_cast<Impl*>(user)->transfer;
        const size_t length = size * count;
        t.lastActivity = Clock::now();
        t.requestSent = true;
        if (ReadAnswerLine(std::string_view(data, length), t.answer)) {
            // A new response (after a redirect, or after a proxy's tunnel
            // reply): its status decides what happens to its body.
            t.responseStatus = t.answer.status;
            t.statusLine = std::string(data, length);
            while (!t.statusLine.empty() &&
                   (t.statusLine.back() == '\n' || t.statusLine.back() == '\r')) {
                t.statusLine.pop_back();
            }
        }
        return length;
    }

#if LIBCURL_VERSION_NUM >= 0x075000
    static int OnRequestReady(void* user, char*, char*, int, int) {
        auto& t = static_cast<Impl*>(user)->transfer;
        t.requestSent = true;
        t.lastActivity = Clock::now();
        return CURL_PREREQFUNC_OK;
    }
#endif

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto& t = static_cast<Impl*>(user)->transfer;
        const size_t length = size * count;
        t.lastActivity = Clock::now();
        if (t.responseStatus >= 400) {
            return kAbortTransfer;  // an error page is not the body asked for
        }
        if (t.responseStatus >= 300) {
            return length;  // the body of a redirect, never the body asked for
        }
        if (!t.checkAnswer()) {
            return kAbortTransfer;
        }
        if (t.file != nullptr) {
            // Only the bytes up to the bound are written, so a body that
            // runs on leaves the file at its bound, never past it.
            const auto limit = static_cast<Impl*>(user)->maxFileBytes;
            std::size_t kept = length;
            if (limit > 0 && t.bytes + static_cast<std::int64_t>(length) > limit) {
                kept = static_cast<std::size_t>(std::max<std::int64_t>(limit - t.bytes, 0));
                t.bodyTooLong = true;
            }
            if (std::fwrite(data, 1, kept, t.file) != kept) {
                t.fileWriteFailed = true;
                t.fileWriteErrno = errno;
                return kAbortTransfer;
            }
            if (t.bodyTooLong) {
                t.bytes += static_cast<std::int64_t>(kept);
                return kAbortTransfer;
            }
        } else {
            const auto limit = static_cast<Impl*>(user)->maxBodyBytes;
            if (limit > 0 && t.body->size() + length > static_cast<std::size_t>(limit)) {
                t.bodyTooLong = true;
                return kAbortTransfer;
            }
            t.body->append(data, length);
        }
        t.bytes += static_cast<std::int64_t>(length);
        return length;
    }

    // The easy handle keeps its options between requests, so each proxy branch below either sets
    // the credentials or clears those of an earlier request.
    void configure(RequestBuffers& buffers) {
        // Keeps libcurl from using signals for its time-outs, which would disturb a program with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 15L);
#if LIBCURL_VERSION_NUM >= 0x075500
        // Redirects get the same limit as the first URL, so an answer cannot lead the client to
        // file: or another scheme.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
#if LIBCURL_VERSION_NUM >= 0x075000
        curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Impl::OnRequestReady);
        curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
#endif
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);

        for (const auto& [name, value] : headers) {
            // libcurl copies each line but not the list when it is set as an option, so
            // RequestBuffers owns the list until the transfer is over.
            buffers.headers = curl_slist_append(buffers.headers, (name + ": " + value).c_str());
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, buffers.headers);

        // An empty server means a direct connection, whatever http_proxy
        // and its kin in the environment say: an empty text stops libcurl
        // from reading them.
        if (proxy.ProxyServer.empty()) {
            curl_easy_setopt(easy, CURLOPT_PROXY, "");
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, nullptr);
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, nullptr);
            return;
        }
        curl_easy_setopt(easy, CURLOPT_PROXY, ProxyUrl(proxy.ProxyServer).c_str());
        curl_easy_setopt(easy, CURLOPT_PROXYPORT, static_cast<long>(proxy.ProxyPort));
        // An empty list overrides a no_proxy variable in the environment, so the configured proxy
        // serves every host.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
        if (proxy.BasicAuthentication && !proxy.ProxyUsername.empty()) {
            curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxy.ProxyUsername.c_str());
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxy.ProxyPassword.c_str());
        } else {
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, nullptr);
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, nullptr);
        }
    }

    void reportStatus(const char* text) {
        if (status) {
            status(text);
        }
    }

    // Runs the transfer on this thread. The caller's callbacks are called
    // from here, between libcurl's steps, never from inside libcurl.
    CURLcode run(char* errorText) {
        // The stage only moves forward, so each text is reported at most once, even when redirects
        // open more connections. If lookup and connection finish within one step, both tests below
        // fire in turn and no stage is skipped.
        enum class Stage { Resolving, Connecting, Connected } stage = Stage::Resolving;
        reportStatus("Resolving host");
        bool readClockStarted = false;
        std::int64_t reportedBytes = -1;
        CURLcode result = CURLE_OK;
        const Clock::time_point started = Clock::now();

        curl_multi_add_handle(multi, easy);
        // Takes the easy handle off the multi handle on every way out, exceptions from the
        // caller's callbacks included, so the next run can add it again.
        struct Detach {
            CURLM* multi;
            CURL* easy;
            ~Detach() { curl_multi_remove_handle(multi, easy); }
        } detach{multi, easy};

        for (;;) {
            int running = 0;
            const CURLMcode code = curl_multi_perform(multi, &running);
            if (code != CURLM_OK) {
                // A failure of the multi handle leaves no result for the transfer, so its text
                // goes into the buffer that perform prefers for its message.
                std::snprintf(errorText, CURL_ERROR_SIZE, "%s", curl_multi_strerror(code));
                return CURLE_FAILED_INIT;
            }
            curl_off_t lookup = 0;
            curl_off_t pretransfer = 0;
            curl_easy_getinfo(easy, CURLINFO_NAMELOOKUP_TIME_T, &lookup);
            curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
            const bool sent = transfer.requestSent || pretransfer > 0;
            if (stage == Stage::Resolving && (lookup > 0 || sent)) {
                stage = Stage::Connecting;
                reportStatus("Connecting");
            }
            if (stage == Stage::Connecting && sent) {
                stage = Stage::Connected;
                reportStatus("Connected");
            }
            // This comes before the test for the end, so the last bytes of a finished transfer are
            // still announced. Several chunks within one step make one call with the new total.
            if (transfer.bytes != reportedBytes && transfer.bytes > 0 && progress) {
                reportedBytes = transfer.bytes;
                progress(transfer.bytes);
            }
            if (running == 0) {
                break;
            }
            if (cancel != nullptr && cancel->load()) {
                transfer.cancelled = true;
                break;
            }

            // The waits below are short, so a cancel is seen within one.
            int waitMs = 100;
            if (deadlineMs > 0) {
                const auto elapsed =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started)
                        .count();
                if (elapsed >= deadlineMs) {
                    transfer.deadlinePassed = true;
                    break;
                }
                // The wait shrinks to what is left: with a deadline of 1000 ms and 960 ms gone, it
                // is 40 ms instead of 100.
                waitMs = static_cast<int>(std::min<long long>(waitMs, deadlineMs - elapsed));
            }
            // The read time-out counts from the moment the request is on
            // its way; before that the connect time-out rules.
            if (readTimeoutMs > 0 && sent) {
                if (!readClockStarted) {
                    readClockStarted = true;
                    // lastActivity was set when perform began; setting it again keeps lookup and
                    // connection time from counting as idle. After this the callbacks move it on
                    // as data arrives.
                    transfer.lastActivity = Clock::now();
                }
                const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      Clock::now() - transfer.lastActivity)
                                      .count();
                if (idle >= readTimeoutMs) {
                    transfer.readTimedOut = true;
                    break;
                }
                waitMs = static_cast<int>(std::min<long long>(waitMs, readTimeoutMs - idle));
            }
            curl_multi_poll(multi, nullptr, 0, std::max(waitMs, 1), nullptr);
        }
        reportStatus("Disconnected");
        // These exits leave the transfer unfinished, so libcurl has no result for it. The value
        // only has to differ from CURLE_OK, as perform tells the causes apart by their flags.
        if (transfer.readTimedOut || transfer.deadlinePassed || transfer.cancelled) {
            return CURLE_OPERATION_TIMEDOUT;
        }
        int left = 0;
        // The transfer's own result comes through this queue; the code from curl_multi_perform
        // speaks only for the multi handle.
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                result = message->data.result;
            }
        }
        return result;
    }

    void perform(const std::string& url, std::string* body, std::FILE* file,
                 const std::function<bool(const HttpAnswer&)>* accept = nullptr) {
        if (busy) {
            throw HttpError("The HTTP client is already busy with a transfer");
        }
        busy = true;
        struct Idle {
            bool& busy;
            ~Idle() { busy = false; }
        } idle{busy};

        transfer = Transfer{};
        transfer.body = body;
        transfer.file = file;
        transfer.accept = accept;
        transfer.lastActivity = Clock::now();

        RequestBuffers buffers(easy);
        configure(buffers);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        const CURLcode result = run(buffers.errorText);
        const char* errorText = buffers.errorText;
        if (transfer.cancelled) {
            throw HttpCancelled();
        }
        if (transfer.answerRefused) {
            throw HttpAnswerRefused(static_cast<int>(transfer.responseStatus));
        }

        long status = 0;
        long connectStatus = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
        if (connectStatus >= 400) {
            status = connectStatus;
        }
        if (status >= 400) {
            const std::string line = transfer.statusLine.empty()
                                         ? "HTTP status " + std::to_string(status)
                                         : transfer.statusLine;
            throw HttpError(Reason{ReasonKind::HttpStatus, {line}}, static_cast<int>(status));
        }
        if (transfer.readTimedOut) {
            throw HttpError(Reason{ReasonKind::HttpReadTimeout, {std::to_string(readTimeoutMs)}});
        }
        if (transfer.deadlinePassed) {
            throw HttpError(Reason{ReasonKind::HttpDeadline, {std::to_string(deadlineMs)}});
        }
        if (transfer.bodyTooLong) {
            throw HttpTooLong(file != nullptr ? maxFileBytes : maxBodyBytes);
        }
        if (transfer.fileWriteFailed) {
            throw HttpError(Reason{ReasonKind::HttpUnwritten});
        }
        if (result != CURLE_OK) {
            throw HttpError(
                Reason{ReasonKind::HttpFailed,
                       {errorText[0] != '\0' ? errorText : curl_easy_strerror(result)}});
        }
        // What is still a redirect once every redirect with a target was
        // followed, and an answer with no content, carry nothing of what was
        // asked: taken as success, an empty or unrelated body would stand in
        // for the file or the answer.
        if ((status >= 300 && status < 400) || status == 204 || status == 205) {
            const std::string line = transfer.statusLine.empty()
                                         ? "HTTP status " + std::to_string(status)
                                         : transfer.statusLine;
            throw HttpError(Reason{status < 300 ? ReasonKind::HttpStatusNoContent
                                                : ReasonKind::HttpStatusNoPage,
                                   {line}},
                            static_cast<int>(status));
        }
        // An answer without a body is checked all the same.
        if (!transfer.checkAnswer()) {
            throw HttpAnswerRefused(static_cast<int>(status));
        }
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    InitCurlOnce();
    impl_->easy = curl_easy_init();
    impl_->multi = curl_multi_init();
    if (impl_->easy == nullptr || impl_->multi == nullptr) {
        // The destructor does not run when the constructor throws, so whichever handle was made is
        // released here; libcurl's clean-up calls tolerate a null one.
        curl_easy_cleanup(impl_->easy);
        curl_multi_cleanup(impl_->multi);
        throw HttpError("Cannot set up an HTTP client");
    }
    // Cookies are kept in memory for this client's life and never saved.
    curl_easy_setopt(impl_->easy, CURLOPT_COOKIEFILE, "");
}

HttpClient::~HttpClient() {
    curl_multi_cleanup(impl_->multi);
    curl_easy_cleanup(impl_->easy);
}

void HttpClient::setHeader(const std::string& name, const std::string& value) {
    // A known name keeps its first spelling and place: after "Accept", setting "ACCEPT" changes
    // only the value. So the list never holds a name twice.
    for (auto& header : impl_->headers) {
        if (SameHeaderName(header.first, name)) {
            header.second = value;
            return;
        }
    }
    impl_->headers.emplace_back(name, value);
}

void HttpClient::removeHeader(const std::string& name) {
    auto& headers = impl_->headers;
    headers.erase(
        std::remove_if(headers.begin(), headers.end(),
                       [&](const auto& header) { return SameHeaderName(header.first, name); }),
        headers.end());
}

bool ReadAnswerLine(std::string_view line, HttpAnswer& answer) {
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    const auto trimmed = [&](std::string_view text) {
        while (!text.empty() && blank(text.back())) {
            text.remove_suffix(1);
        }
        while (!text.empty() && blank(text.front())) {
            text.remove_prefix(1);
        }
        return std::string(text);
    };
    if (line.starts_with("HTTP/")) {
        const std::size_t space = line.find(' ');
        long status = 0;
        if (space != std::string_view::npos) {
            std::string_view digits = line.substr(space + 1);
            digits = digits.substr(
                0, std::min<std::size_t>(digits.find_first_not_of("0123456789"), digits.size()));
            // Three digits at most: a longer number is no status.
            if (!digits.empty() && digits.size() <= 3) {
                std::from_chars(digits.data(), digits.data() + digits.size(), status);
            }
        }
        answer = HttpAnswer{status, {}};
        return true;
    }
    if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
        answer.headers.emplace_back(trimmed(line.substr(0, colon)),
                                    trimmed(line.substr(colon + 1)));
    }
    return false;
}

std::string HttpAnswer::header(std::string_view name) const {
    // The first header of that name wins if it occurs more than once. A missing header and an
    // empty one both give an empty string.
    for (const auto& [key, value] : headers) {
        if (SameHeaderName(key, std::string(name))) {
            return value;
        }
    }
    return {};
}

void HttpClient::setMaxBodyBytes(std::int64_t bytes) {
    impl_->maxBodyBytes = bytes;
}

void HttpClient::setMaxFileBytes(std::int64_t bytes) {
    impl_->maxFileBytes = bytes;
}

void HttpClient::setReadTimeoutMs(long milliseconds) {
    impl_->readTimeoutMs = milliseconds;
}

void HttpClient::setConnectTimeoutMs(long milliseconds) {
    impl_->connectTimeoutMs = milliseconds;
}

void HttpClient::setDeadlineMs(long milliseconds) {
    impl_->deadlineMs = milliseconds;
}

void HttpClient::setCancelFlag(const std::atomic<bool>* flag) {
    impl_->cancel = flag;
}

// The reference leads to the live settings, which configure reads as each request starts, so a
// change takes effect with the next request.
ProxySettings& HttpClient::proxy() {
    return impl_->proxy;
}

void HttpClient::onProgress(std::function<void(std::int64_t bytesSoFar)> callback) {
    impl_->progress = std::move(callback);
}

void HttpClient::onStatus(std::function<void(const std::string& status)> callback) {
    impl_->status = std::move(callback);
}

std::string HttpClient::get(const std::string& url) {
    std::string body;
    impl_->perform(url, &body, nullptr);
    return body;
}

void HttpClient::getToFile(const std::string& url, const std::string& path) {
    if (impl_->busy) {
        throw HttpError("The HTTP client is already busy with a transfer");
    }
    const std::filesystem::path osPath = ToOsPath(path);
    std::FILE* file = os::OpenForWriting(osPath);
    if (file == nullptr) {
        throw FileError(osPath,
                        Reason{ReasonKind::FileCreate, {std::generic_category().message(errno)}});
    }
    // A failed download leaves no file behind, so a partial body is never
    // taken for a whole one. A local write failure (a full disk) is a
    // FileError, never taken for a network fault.
    try {
        impl_->perform(url, nullptr, file);
    } catch (...) {
        std::fclose(file);
        std::error_code ignored;
        std::filesystem::remove(osPath, ignored);
        if (impl_->transfer.fileWriteFailed) {
            throw FileError(
                osPath, Reason{ReasonKind::FileWrite,
                               {std::generic_category().message(impl_->transfer.fileWriteErrno)}});
        }
        throw;
    }
    if (std::fclose(file) != 0) {
        const int error = errno;
        std::error_code ignored;
        std::filesystem::remove(osPath, ignored);
        throw FileError(osPath,
                        Reason{ReasonKind::FileWrite, {std::generic_category().message(error)}});
    }
}

}  // namespace quorvane::platform

namespace quorvane::platform {

void HttpClient::fetchToFile(const std::string& url, const std::string& path, FileMode mode,
                             const std::function<bool(const HttpAnswer&)>& accept) {
    if (impl_->busy) {
        throw HttpError("The HTTP client is already busy with a transfer");
    }
    const std::filesystem::path osPath = ToOsPath(path);
    std::FILE* file =
        mode == FileMode::Create ? os::OpenForWriting(osPath) : os::OpenForAppending(osPath);
    if (file == nullptr) {
        throw FileError(osPath, Reason{ReasonKind::FileOpenForWriting,
                                       {std::generic_category().message(errno)}});
    }
    const auto failWrite = [&](int error) {
        std::error_code ignored;
        std::filesystem::remove(osPath, ignored);
        throw FileError(osPath,
                        Reason{ReasonKind::FileWrite, {std::generic_category().message(error)}});
    };
    try {
        impl_->perform(url, nullptr, file, &accept);
    } catch (...) {
        // What came stays, for a later request of the rest; a file that
        // could not take it all is no such part.
        const bool flushed = std::fclose(file) == 0;
        const int error = errno;
        if (impl_->transfer.fileWriteFailed) {
            failWrite(impl_->transfer.fileWriteErrno);
        }
        if (!flushed) {
            failWrite(error);
        }
        throw;
    }
    const bool flushed = os::FlushToDisk(file);
    const int error = errno;
    if (std::fclose(file) != 0 || !flushed) {
        failWrite(flushed ? errno : error);
    }
}

}  // namespace quorvane::platform
