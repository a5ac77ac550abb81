/*
 * Runs HttpClient against a local test server and checks bodies, files, callbacks, errors,
 * redirects, cookies, headers, time limits and cancelling. The server's address picks its
 * behaviour, such as the size of a body or the pause between its pieces, and Pattern gives the
 * bytes to expect. Failures are expected as HttpError, whose status() is the HTTP status or 0 when
 * no answer came, and a failed download must leave no file at its path.
 */
#include "platform/http_client.h"

#include "support/servers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <vector>

namespace quorvane::platform {
namespace {

// The pattern the test server sends: byte i is i % 251.
std::string Pattern(std::size_t count) {
    // The pattern starts again at byte 251, out of step with blocks of 256 or 4096 bytes, so a
    // block lost or repeated in the middle shifts what follows and the comparison fails.
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<char>(i % 251);
    }
    return bytes;
}

// The server is created once and shared by the whole suite, while client_ is new for each test.
// Cookies, headers, callbacks and time limits set by one test therefore do not reach the next, but
// the server's request log may hold requests of other tests.
class HttpClientTest : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new test::HttpTestServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    static test::HttpTestServer& server() { return *server_; }

    HttpClient client_;

private:
    static test::HttpTestServer* server_;
};

test::HttpTestServer* HttpClientTest::server_ = nullptr;

TEST_F(HttpClientTest, GetsTheBodyAndReportsProgressUpToItsSize) {
    std::vector<std::int64_t> progress;
    std::vector<std::string> status;
    client_.onProgress([&](std::int64_t bytes) { progress.push_back(bytes); });
    client_.onStatus([&](const std::string& text) { status.push_back(text); });

    EXPECT_EQ(client_.get(server().url("/slow/20000?chunk=5000&delay_ms=20")), Pattern(20000));
    ASSERT_FALSE(progress.empty());
    // The last report must equal the full size, and the order check below allows equal neighbours,
    // so the same count may be reported twice.
    EXPECT_EQ(progress.back(), 20000);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(status.front(), "Resolving host");
    EXPECT_NE(std::find(status.begin(), status.end(), "Connected"), status.end());
    EXPECT_EQ(status.back(), "Disconnected");

    // Each transfer counts from zero again.
    progress.clear();
    EXPECT_EQ(client_.get(server().url("/bytes/10")), Pattern(10));
    // One report of 10 is expected. A count carried over from the first transfer would give 20010.
    EXPECT_EQ(progress, std::vector<std::int64_t>{10});
}

TEST_F(HttpClientTest, StreamsALargeBodyIntoAFile) {
    test::TempDir dir;
    std::int64_t last = 0;
    client_.onProgress([&](std::int64_t bytes) { last = bytes; });
    const std::string path = (dir / "qorb.zip").string();
    test::WriteBytes(path, "an older, longer file that must go entirely");
    client_.getToFile(server().url("/bytes/3000000"), path);
    EXPECT_EQ(test::ReadBytes(path), Pattern(3000000));
    EXPECT_EQ(last, 3000000);
}

TEST_F(HttpClientTest, ErrorStatusesFailWithTheStatus) {
    test::TempDir dir;
    for (const int status : {400, 401, 403, 404, 407, 500, 503}) {
        const std::string path = "/status/" + std::to_string(status);
        try {
            client_.get(server().url(path));
            // ADD_FAILURE records the failure without leaving the test, so the remaining statuses
            // are still tried.
            ADD_FAILURE() << status;
        } catch (const HttpError& error) {
            EXPECT_EQ(error.status(), status);
            EXPECT_NE(std::string(error.what()).find(std::to_string(status)), std::string::npos);
        }
        // A failed download leaves no file behind.
        EXPECT_THROW(client_.getToFile(server().url(path), (dir / "body").string()), HttpError);
        EXPECT_FALSE(std::filesystem::exists(dir / "body"));
    }
}

// What is left in hand after the redirects were followed, a redirect without
// a target or an answer without content, is no answer to the request.
TEST_F(HttpClientTest, ARedirectWithoutATargetAndAnAnswerWithoutContentFail) {
    test::TempDir dir;
    const struct {
        const char* path;
        int status;
    } cases[] = {
        {"/status/302", 302},
        {"/status/302?empty", 302},
        {"/status/301", 301},
        {"/status/307?empty", 307},
        {"/status/300", 300},
        {"/status/304", 304},
        {"/status/204", 204},
        // A redirect whose target is such an answer.
        {"/redirect?code=302&to=/status/303", 303},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            client_.get(server().url(c.path));
            ADD_FAILURE() << "taken as an answer";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.status(), c.status);
            EXPECT_NE(std::string(error.what()).find(std::to_string(c.status)), std::string::npos)
                << error.what();
        }
        // An older file is put at the target first, so the check below shows that a failed
        // download also removes what was there before, not just that it creates nothing.
        test::WriteBytes(dir / "body", "kept from before");
        EXPECT_THROW(client_.getToFile(server().url(c.path), (dir / "body").string()), HttpError);
        EXPECT_FALSE(std::filesystem::exists(dir / "body")) << "no file is left";
    }
    // A plain success with an empty body is still one.
    EXPECT_EQ(client_.get(server().url("/bytes/0")), "");
}

TEST_F(HttpClientTest, FollowsRedirects) {
    for (const char* code : {"301", "302", "303", "307", "308"}) {
        EXPECT_EQ(
            client_.get(server().url(std::string("/redirect?code=") + code + "&to=/bytes/100")),
            Pattern(100))
            << code;
    }
    // The inner address is percent-encoded so that its marks belong to the outer "to" value:
    // %3Fto%3D/bytes/5%26code%3D307 stands for ?to=/bytes/5&code=307. The client must follow two
    // redirects in a row, the first to a full address and the second to a bare path.
    const std::string twice =
        "/redirect?to=" + server().url("/redirect%3Fto%3D/bytes/5%26code%3D307");
    EXPECT_EQ(client_.get(server().url(twice)), Pattern(5));
}

TEST_F(HttpClientTest, KeepsCookiesForTheClientsLife) {
    client_.get(server().url("/cookie/set?session=abc123"));
    EXPECT_EQ(client_.get(server().url("/cookie/get")), "session=abc123");
    // A second client must start without cookies, which shows that they are kept per client and
    // not per process.
    HttpClient fresh;
    EXPECT_EQ(fresh.get(server().url("/cookie/get")), "");
}

TEST_F(HttpClientTest, SendsTheHeadersAsSet) {
    client_.setHeader("User-Agent", "first");
    // The name differs from the one above only in case, so this must replace the earlier value and
    // not add a second header.
    client_.setHeader("user-agent", "Mozilla/3.0 (compatible;)");
    client_.setHeader("Accept", "text/html, */*");
    client_.setHeader("Accept-Language", "en-us");
    client_.get(server().url("/headers?marker"));
    const std::string log = server().requestLog();
    // The query "marker" picks this request out of the log. If it is not there, find gives npos
    // and substr throws, which fails the test.
    const std::string request = log.substr(log.find("GET /headers?marker HTTP/1.1"));
    EXPECT_NE(request.find("\nUser-Agent: Mozilla/3.0 (compatible;)\n"), std::string::npos)
        << request;
    EXPECT_EQ(request.find("first"), std::string::npos);
    EXPECT_NE(request.find("\nAccept: text/html, */*\n"), std::string::npos);
    EXPECT_NE(request.find("\nAccept-Language: en-us\n"), std::string::npos);
}

TEST_F(HttpClientTest, ReadTimeOutFiresOnAStalledBodyOnly) {
    // The first body comes in five pieces, so its four pauses alone take about 400 ms, longer than
    // this limit. It must still arrive whole, because the limit is on silence and not on the
    // transfer as a whole.
    client_.setReadTimeoutMs(300);
    // Pieces 100 ms apart never leave the line idle for 300 ms.
    EXPECT_EQ(client_.get(server().url("/slow/5000?chunk=1000&delay_ms=100")), Pattern(5000));
    std::int64_t last = 0;
    client_.onProgress([&](std::int64_t bytes) { last = bytes; });
    try {
        client_.get(server().url("/stall/1000"));
        ADD_FAILURE() << "no time-out";
    } catch (const HttpError& error) {
        EXPECT_NE(std::string(error.what()).find("timed out"), std::string::npos) << error.what();
    }
    // The bytes that came before the stall were still reported.
    EXPECT_EQ(last, 1000);
}

TEST_F(HttpClientTest, ATrickleEndsAtTheDeadlineAndACancelAtOnce) {
    // A byte every 200 ms never trips the read time-out; only the deadline
    // or the cancel flag can end it.
    const std::string trickle = server().url("/slow/1000?chunk=1&delay_ms=200");
    // At 200 ms a byte the full body would take about 200 seconds, and no pause comes near 5000
    // ms. The deadline of 700 ms is thus what ends the transfer, after a few bytes.
    client_.setReadTimeoutMs(5000);
    client_.setDeadlineMs(700);
    try {
        client_.get(trickle);
        ADD_FAILURE() << "no deadline";
    } catch (const HttpCancelled&) {
        // This handler stands before the one for HttpError, so a cancel is told apart even if it
        // could be caught as both.
        ADD_FAILURE() << "a deadline is no cancel";
    } catch (const HttpError& error) {
        EXPECT_NE(std::string(error.what()).find("Timed out"), std::string::npos) << error.what();
    }

    // The deadline is taken away so that the next two transfers can end early through the flag
    // alone.
    client_.setDeadlineMs(0);
    std::atomic<bool> cancel{false};
    client_.setCancelFlag(&cancel);
    // The flag is raised from inside the transfer once two bytes are in, so part of the body has
    // arrived before the cancel. Nothing lowers it again, which the last check relies on.
    client_.onProgress([&](std::int64_t bytes) {
        if (bytes >= 2) {
            cancel = true;
        }
    });
    test::TempDir dir;
    const std::string file = (dir / "trickle.bin").string();
    EXPECT_THROW(client_.getToFile(trickle, file), HttpCancelled);
    EXPECT_FALSE(std::filesystem::exists(file)) << "no partial file is left";
    EXPECT_THROW(client_.get(trickle), HttpCancelled) << "a set flag ends the next transfer too";
}

TEST_F(HttpClientTest, ANoConnectionIsAFailureWithoutStatus) {
    // With nothing listening on this port the connection fails before any answer, so there is no
    // status to report.
    const int closed = test::FreeLoopbackPort();
    try {
        client_.get("http://127.0.0.1:" + std::to_string(closed) + "/");
        ADD_FAILURE();
    } catch (const HttpError& error) {
        EXPECT_EQ(error.status(), 0);
    }
    // A file: address must be refused, or get would hand out local files.
    EXPECT_THROW(client_.get("file:///etc/passwd"), HttpError);
}

TEST_F(HttpClientTest, ACallbackCannotStartAnotherTransfer) {
    int refused = 0;
    client_.onProgress([&](std::int64_t) {
        // The refusal is caught inside the callback, so the outer transfer goes on and must still
        // deliver its 1000 bytes unharmed.
        try {
            client_.get(server().url("/bytes/1"));
        } catch (const HttpError&) {
            ++refused;
        }
    });
    EXPECT_EQ(client_.get(server().url("/bytes/1000")), Pattern(1000));
    EXPECT_GT(refused, 0);
    // A callback's own failure ends the transfer and reaches the caller;
    // the client is usable again afterwards.
    client_.onProgress([](std::int64_t) { throw std::runtime_error("stop"); });
    EXPECT_THROW(client_.get(server().url("/bytes/1000")), std::runtime_error);
    // Taking the callback away is needed here, as it would throw again and end this transfer too.
    client_.onProgress(nullptr);
    EXPECT_EQ(client_.get(server().url("/bytes/3")), Pattern(3));
}

TEST_F(HttpClientTest, AnEmptyProxyServerMeansDirectWhateverTheEnvironmentSays) {
    // Both variables point at a port where nothing listens. A client that obeyed either of them
    // could not fetch the body.
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(test::FreeLoopbackPort());
    const test::EnvGuard http("http_proxy", nowhere);
    const test::EnvGuard all("ALL_PROXY", nowhere);
    EXPECT_EQ(client_.get(server().url("/bytes/7")), Pattern(7));
}

}  // namespace
}  // namespace quorvane::platform
