#include "download_fixture.h"

#include "platform/http_client.h"
#include "shared/scrambler.h"
#include "support/denied.h"
#include "support/peak_memory.h"
#include "update/core/bounds.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace quorvane::update {
namespace {

// What the site sends may cost the updater no more than this.
constexpr std::size_t kMemoryBound = std::size_t{200} << 20;

using namespace test_download;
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

TEST_F(DownloadTest, FetchesTheArchiveToDiskAndReturnsTheList) {
    const std::string archive = Pattern(215000);
    WriteBytes(server_.root() / "qorb.zip", archive);
    WriteBytes(server_.root() / "newupd.dat", "upd-1\r\n" + std::string(300000, 'x'));

    const std::string list = download();

    EXPECT_EQ(list.substr(0, 7), "upd-1\r\n");
    EXPECT_EQ(list.size(), 300007u);
    EXPECT_EQ(ReadBytes(work_ / "qorb.zip"), archive);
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

// The first write of an update goes to the updater's own folder: one that
// refuses this user is told as missing rights, and nothing is written.
TEST_F(DownloadTest, AWorkingFolderThatRefusesThisUserIsToldAsMissingRights) {
    WriteBytes(server_.root() / "qorb.zip", "archive");
    WriteBytes(server_.root() / "newupd.dat", "upd\r\n");
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // Nothing left, an old archive, a part of an earlier try to continue.
    const std::vector<std::vector<std::pair<std::string, std::string>>> leftovers = {
        {},
        {{"qorb.zip", "old archive"}},
        {{"qorb.zip.part", "arch"},
         {"qorb.zip.part.txt", "qorb.zip part\r\n" + server_.url("") + "\r\n\"v1\"\r\n7\r\n" +
                                   std::to_string(now) + "\r\n"}},
    };
    for (const auto& files : leftovers) {
        SCOPED_TRACE(files.size());
        for (const auto& [name, content] : files) {
            WriteBytes(work_ / name, content);
        }
        test::WriteDenied denied(work_);
        if (!denied.active()) {
            GTEST_SKIP() << "this process cannot be refused a write";
        }
        EXPECT_THROW(download(), platform::AccessDeniedError);
        denied.release();
        for (const auto& [name, content] : files) {
            EXPECT_EQ(ReadBytes(work_ / name), content);
            fs::remove(work_ / name);
        }
        EXPECT_TRUE(fs::is_empty(work_));
    }
    EXPECT_EQ(server_.requestLog().find("GET /qorb.zip"), std::string::npos)
        << "nothing is asked of the site";
}

}  // namespace
}  // namespace quorvane::update

namespace quorvane::update {
namespace {

using namespace test_download;
using test::WriteBytes;

Bound BoundOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const BoundError& error) {
        return error.bound();
    }
    ADD_FAILURE() << "no bound struck";
    return Bound::Unpacked;
}

// Whatever the site sends, the updater holds and writes no more than its
// bounds, says which one struck, and keeps nothing of the archive.
TEST_F(DownloadTest, WhatTheSiteSendsIsBoundedAndNamesTheBound) {
    WriteBytes(server_.root() / "qorb.zip", Pattern(200000));
    WriteBytes(server_.root() / "newupd.dat", "upd\r\n");
    WriteBytes(server_.root() / "newupd.dat.serve", "endless");
    EXPECT_EQ(BoundOf([&] { download(); }), Bound::UpdateList);
    EXPECT_LT(test::PeakMemoryBytes(), kMemoryBound);
    fs::remove(server_.root() / "newupd.dat.serve");

    // More than announced: the chunked body runs on past its Content-Length.
    WriteBytes(server_.root() / "qorb.zip.serve", "chunked-overrun");
    EXPECT_EQ(BoundOf([&] { download(); }), Bound::AnnouncedSize);
    expectNoTemporaryFiles();
    EXPECT_FALSE(fs::exists(work_ / "qorb.zip"));

    // An archive announced larger than any update may be is not begun.
    const std::string site = server_.url("/slow/" + std::to_string(kArchiveMaxBytes + 1));
    EXPECT_EQ(BoundOf([&] {
                  test::CurrentDirGuard cwd(work_);
                  DownloadUpdate(site, work_.string(), {}, limits_);
              }),
              Bound::Archive);
    expectNoTemporaryFiles();
}

}  // namespace
}  // namespace quorvane::update
