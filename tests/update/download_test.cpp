#include "update/core/download.h"

#include "platform/http_client.h"
#include "shared/scrambler.h"
#include "support/servers.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

namespace quorvane::update {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

TEST(GaugePercent, FollowsTheArchiveBytesAndHoldsAt100) {
    const struct {
        std::int64_t bytes;
        int percent;
    } cases[] = {{0, 0},       {4299, 0},     {4300, 1},      {215000, 50},
                 {429999, 99}, {430000, 100}, {1000000, 100}, {-1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(GaugePercent(c.bytes), c.percent) << c.bytes;
    }
}

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 7 % 253);
    }
    return bytes;
}

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(work_); }

    // Runs the download from the updater's folder, collecting the progress.
    std::string download() {
        test::CurrentDirGuard cwd(work_);
        DownloadCallbacks callbacks;
        callbacks.archiveProgress = [this](std::int64_t bytes) { progress_.push_back(bytes); };
        return DownloadUpdate(server_.url(""), work_.string(), callbacks);
    }

    void expectNoTemporaryFiles() {
        for (const auto& entry : fs::directory_iterator(work_)) {
            EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos)
                << "left behind: " << entry.path();
        }
    }

    test::TempDir temp_;
    fs::path suite_ = temp_ / "suite";
    fs::path work_ = suite_ / "update";
    test::HttpTestServer server_;
    std::vector<std::int64_t> progress_;
};

TEST_F(DownloadTest, FetchesTheArchiveToDiskAndReturnsTheList) {
    const std::string archive = Pattern(215000);
    WriteBytes(server_.root() / "qorb.zip", archive);
    WriteBytes(server_.root() / "newupd.dat", "upd-1\r\n" + std::string(300000, 'x'));
    // A link planted under the archive's name is replaced, never followed.
    WriteBytes(temp_ / "victim", "precious");
    fs::create_symlink(temp_ / "victim", work_ / "qorb.zip");

    const std::string list = download();

    EXPECT_EQ(list.substr(0, 7), "upd-1\r\n");
    EXPECT_EQ(list.size(), 300007u);
    EXPECT_FALSE(fs::is_symlink(work_ / "qorb.zip"));
    EXPECT_EQ(ReadBytes(work_ / "qorb.zip"), archive);
    EXPECT_EQ(ReadBytes(temp_ / "victim"), "precious");
    expectNoTemporaryFiles();
    // The gauge follows the archive only: it ends at 50 and the larger list
    // never moves it again.
    ASSERT_FALSE(progress_.empty());
    EXPECT_EQ(GaugePercent(progress_.back()), 50);
    EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
    EXPECT_EQ(progress_.back(), 215000);

    const std::string log = server_.requestLog();
    EXPECT_NE(log.find("GET /qorb.zip HTTP/1.1"), std::string::npos);
    EXPECT_NE(log.find("GET /newupd.dat HTTP/1.1"), std::string::npos);
    EXPECT_NE(log.find("User-Agent: Mozilla/3.0\n"), std::string::npos);
    EXPECT_NE(log.find("Accept: text/html, */*\n"), std::string::npos);
}

TEST_F(DownloadTest, AnArchiveOf430000BytesOrMoreFillsTheGauge) {
    for (std::size_t size : {430000u, 700000u}) {
        progress_.clear();
        WriteBytes(server_.root() / "qorb.zip", Pattern(size));
        WriteBytes(server_.root() / "newupd.dat", "upd\r\n");
        download();
        ASSERT_FALSE(progress_.empty());
        EXPECT_EQ(GaugePercent(progress_.back()), 100) << size;
    }
}

TEST_F(DownloadTest, AnErrorStatusOnEitherPathFails) {
    // The archive missing: the old archive is gone and nothing takes its place.
    WriteBytes(work_ / "qorb.zip", "old archive");
    EXPECT_THROW(download(), platform::HttpError);
    EXPECT_FALSE(fs::exists(work_ / "qorb.zip"));
    expectNoTemporaryFiles();

    // The list missing: the archive has already been replaced.
    WriteBytes(server_.root() / "qorb.zip", "new archive");
    EXPECT_THROW(download(), platform::HttpError);
    EXPECT_EQ(ReadBytes(work_ / "qorb.zip"), "new archive");
}

// Holds this process's file size limit low for the object's life, so a write
// past it fails as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(DownloadTest, AFailedWriteIsReportedAndLeavesNoArchive) {
    WriteBytes(server_.root() / "qorb.zip", Pattern(300000));
    WriteBytes(server_.root() / "newupd.dat", "upd\r\n");
    {
        FileSizeLimit limit(100000);
        EXPECT_ANY_THROW(download());
    }
    EXPECT_FALSE(fs::exists(work_ / "qorb.zip"));
    expectNoTemporaryFiles();
}

TEST_F(DownloadTest, GoesThroughTheSuiteProxyWithItsCredentials) {
    test::TinyProxy proxy("upduser", "s3cret");
    WriteBytes(server_.root() / "qorb.zip", "archive");
    WriteBytes(server_.root() / "newupd.dat", "upd-via-proxy\r\n");
    const std::string definition = "1\r\n1\r\n127.0.0.1\r\n" + std::to_string(proxy.port()) +
                                   "\r\nupduser\r\n$" + ScrambleText("s3cret") + "\r\n";
    WriteBytes(suite_ / "proxy.def", definition);

    EXPECT_EQ(download(), "upd-via-proxy\r\n");
    EXPECT_EQ(ReadBytes(work_ / "qorb.zip"), "archive");
    EXPECT_NE(server_.requestLog().find("tinyproxy"), std::string::npos)
        << "the requests did not pass the proxy:\n"
        << server_.requestLog();

    // The wrong password: the proxy refuses, and so does the download.
    WriteBytes(suite_ / "proxy.def", "1\r\n1\r\n127.0.0.1\r\n" + std::to_string(proxy.port()) +
                                         "\r\nupduser\r\nwrong\r\n");
    EXPECT_THROW(download(), platform::HttpError);

    // A port that is no number fails before any request.
    WriteBytes(suite_ / "proxy.def", "1\r\n0\r\n127.0.0.1\r\nport\r\n\r\n\r\n");
    EXPECT_ANY_THROW(download());
}

}  // namespace
}  // namespace quorvane::update
