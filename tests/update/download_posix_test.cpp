// Download faults only a POSIX system can stage for a test: a link planted
// under the archive's name, and a full disk.
#include "download_fixture.h"

#include <sys/resource.h>

#include <csignal>

namespace quorvane::update {
namespace {

using namespace test_download;
using test::ReadBytes;
using test::WriteBytes;

TEST_F(DownloadTest, ALinkPlantedUnderTheArchivesNameIsReplacedNeverFollowed) {
    WriteBytes(server_.root() / "qorb.zip", "archive");
    WriteBytes(server_.root() / "newupd.dat", "upd\r\n");
    WriteBytes(temp_ / "victim", "precious");
    fs::create_symlink(temp_ / "victim", work_ / "qorb.zip");

    download();

    EXPECT_FALSE(fs::is_symlink(work_ / "qorb.zip"));
    EXPECT_EQ(ReadBytes(work_ / "qorb.zip"), "archive");
    EXPECT_EQ(ReadBytes(temp_ / "victim"), "precious");
    expectNoTemporaryFiles();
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

}  // namespace
}  // namespace quorvane::update
