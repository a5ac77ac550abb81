// update_bench_driver SITE_URL WORK_DIR
// Downloads SITE_URL/qorb.zip and SITE_URL/newupd.dat into WORK_DIR and
// unpacks the archive there, by the same code the updater's window runs.
#include "platform/folders.h"
#include "update/core/download.h"
#include "update/core/unpack.h"

#include <exception>
#include <iostream>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: update_bench_driver SITE_URL WORK_DIR\n";
        return 2;
    }
    try {
        quorvane::platform::SetCurrentDir(argv[2]);
        const std::string workDir = quorvane::platform::CurrentDir();
        const auto downloaded = quorvane::update::DownloadUpdate(argv[1], workDir, {});
        quorvane::update::CheckUpdateSignature(workDir, downloaded);
        const std::string& list = downloaded.list;
        const auto result = quorvane::update::UnpackUpdate(workDir);
        std::cout << "list " << list.size() << " bytes, " << result.written.size()
                  << " files written, " << result.skipped.size() << " skipped\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "update_bench_driver: " << error.what() << "\n";
        return 1;
    }
}
