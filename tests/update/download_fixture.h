#pragma once

#include "support/servers.h"
#include "support/test_support.h"
#include "update/core/download.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The download against the loopback HTTP server, from an updater folder
// below a suite folder of its own.
namespace quorvane::update::test_download {

namespace fs = std::filesystem;

inline std::string Pattern(std::size_t size) {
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
        return DownloadUpdate(server_.url(""), work_.string(), callbacks, limits_).list;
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
    DownloadLimits limits_;
};

}  // namespace quorvane::update::test_download
