// A download of the archive that breaks off is continued at the next try,
// against the loopback site (http_server.py; PATH.serve cuts the body,
// stalls, or takes away ranges and validators).
#include "download_fixture.h"

#include "platform/http_client.h"
#include "shared/line_list.h"
#include "update/core/bounds.h"
#include "zip_maker.h"

#include <chrono>
#include <functional>

namespace quorvane::update {
namespace {

using namespace test_download;
using test::ReadBytes;
using test::WriteBytes;

class ResumeTest : public DownloadTest {
protected:
    void SetUp() override {
        DownloadTest::SetUp();
        limits_ = {1000, 300};
        WriteBytes(server_.root() / "newupd.dat", "upd\r\n");
    }

    // A stored archive of about 400 KB on the site; returns its bytes.
    std::string publish(char seed) {
        std::string data = Pattern(400000);
        data[0] = seed;
        test::MakeZip(server_.root() / "qorb.zip", {{"qorb.upd", data, true}});
        return ReadBytes(server_.root() / "qorb.zip");
    }

    void serve(const std::string& words) { WriteBytes(server_.root() / "qorb.zip.serve", words); }

    // A first try that breaks off at half; returns the archive's bytes.
    std::string breakOffAtHalf(const std::string& how = "") {
        const std::string archive = publish('a');
        serve("cut=" + std::to_string(archive.size() / 2) + " " + how);
        EXPECT_THROW(download(), platform::HttpError);
        EXPECT_FALSE(fs::exists(work_ / "qorb.zip"));
        serve("");
        return archive;
    }

    // The requests of the archive since the log had `from` characters.
    std::string archiveRequestsSince(std::size_t from) {
        const std::string log = server_.requestLog().substr(from);
        std::string requests;
        for (std::size_t at = log.find("GET /qorb.zip "); at != std::string::npos;
             at = log.find("GET /qorb.zip ", at + 1)) {
            requests += log.substr(at, log.find("\n\n", at) - at) + "\n\n";
        }
        return requests;
    }

    void rewriteRecordLine(std::size_t line, const std::string& text) {
        const std::string record = (work_ / "qorb.zip.part.txt").string();
        LineList lines = LoadLines(record);
        lines.at(line) = text;
        SaveLines(record, lines);
    }

    void expectNoPartLeft() {
        EXPECT_FALSE(fs::exists(work_ / "qorb.zip.part"));
        EXPECT_FALSE(fs::exists(work_ / "qorb.zip.part.txt"));
    }
};

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// Cut or stalled, validated by ETag or by date: the next try asks for the
// rest only, the gauge starts at the part, and the archive is whole.
TEST_F(ResumeTest, ABrokenOffDownloadIsContinuedWhereItStopped) {
    for (const std::string how : {"", "stall", "no-etag", "no-etag stall"}) {
        SCOPED_TRACE(how);
        const std::string archive = breakOffAtHalf(how);
        const std::size_t half = archive.size() / 2;
        EXPECT_EQ(ReadBytes(work_ / "qorb.zip.part"), archive.substr(0, half));
        const LineList record = LoadLines((work_ / "qorb.zip.part.txt").string());
        ASSERT_EQ(record.size(), 5u);
        EXPECT_EQ(record[1], server_.url(""));
        EXPECT_EQ(record[3], std::to_string(archive.size()));

        serve(how.starts_with("no-etag") ? "no-etag" : "");
        const std::size_t logSize = server_.requestLog().size();
        progress_.clear();
        download();

        EXPECT_EQ(ReadBytes(work_ / "qorb.zip"), archive);
        const std::string requests = archiveRequestsSince(logSize);
        EXPECT_EQ(Count(requests, "GET /qorb.zip"), 1u) << requests;
        EXPECT_NE(requests.find("Range: bytes=" + std::to_string(half) + "-\n"), std::string::npos)
            << requests;
        EXPECT_NE(requests.find(how.starts_with("no-etag") ? "If-Range: " + record[2] + "\n"
                                                           : "If-Range: \""),
                  std::string::npos)
            << requests;
        ASSERT_FALSE(progress_.empty());
        EXPECT_EQ(progress_.front(), static_cast<std::int64_t>(half)) << "the gauge shows the part";
        EXPECT_EQ(progress_.back(), static_cast<std::int64_t>(archive.size()));
        expectNoPartLeft();
        expectNoTemporaryFiles();
        fs::remove(work_ / "qorb.zip");
    }
}

// A site that answers the rest with a right Content-Range but no length,
// and then keeps sending, has the transfer end at the size announced: a
// failure that appends nothing past it, the part going with its record.
TEST_F(ResumeTest, ARestThatRunsPastItsAnnouncedSizeEndsThere) {
    breakOffAtHalf();
    serve("endless");
    try {
        download();
        ADD_FAILURE() << "the download succeeded";
    } catch (const BoundError& error) {
        EXPECT_EQ(error.bound(), Bound::AnnouncedSize);
    }
    expectNoPartLeft();
    EXPECT_FALSE(fs::exists(work_ / "qorb.zip"));

    // The next try starts afresh and gets the archive.
    serve("");
    const std::string archive = publish('b');
    download();
    EXPECT_EQ(ReadBytes(work_ / "qorb.zip"), archive);
}

// What the site or the part says against continuing makes the next try
// start afresh, and the archive is still the site's whole current one.
TEST_F(ResumeTest, APartThatCannotBeContinuedIsReplacedByAFreshDownload) {
    const struct {
        const char* name;
        bool rangeAsked;  // whether the site is asked for the rest first
        std::function<void()> between;
    } cases[] = {
        {"the site takes no ranges", true, [&] { serve("no-ranges"); }},
        {"the archive changed", true, [&] { publish('b'); }},
        {"the rest makes no whole archive", true,
         [&] {
             // Damaged in the part, as if the archive changed under the same
             // validator: its checksum no longer holds.
             std::string part = ReadBytes(work_ / "qorb.zip.part");
             part[1000] ^= 0x55;
             WriteBytes(work_ / "qorb.zip.part", part);
         }},
        {"the part is older than a day", false,
         [&] {
             const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
             rewriteRecordLine(4, std::to_string(now - kPartMaxAgeSeconds - 60));
         }},
        {"the part came from another site", false,
         [&] { rewriteRecordLine(1, "http://127.0.0.1:1"); }},
        {"the part has no record", false, [&] { fs::remove(work_ / "qorb.zip.part.txt"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        breakOffAtHalf();
        ASSERT_TRUE(fs::exists(work_ / "qorb.zip.part"));
        c.between();
        const std::size_t logSize = server_.requestLog().size();
        download();

        EXPECT_EQ(ReadBytes(work_ / "qorb.zip"), ReadBytes(server_.root() / "qorb.zip"));
        const std::string requests = archiveRequestsSince(logSize);
        EXPECT_EQ(Count(requests, "Range: bytes="), c.rangeAsked ? 1u : 0u) << requests;
        EXPECT_EQ(Count(requests, "GET /qorb.zip"), c.rangeAsked ? 2u : 1u) << requests;
        expectNoPartLeft();
        fs::remove(work_ / "qorb.zip");
        serve("");
    }
}

// Without a validator nothing tells the next try whether the site's archive
// is still the one begun: no part is kept, and a failed write keeps none.
TEST_F(ResumeTest, OnlyAnAnswerWithAValidatorLeavesAPart) {
    breakOffAtHalf("no-etag no-date");
    expectNoPartLeft();
    expectNoTemporaryFiles();
}

}  // namespace
}  // namespace quorvane::update
