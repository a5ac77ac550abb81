// The updater's steps without its windows, in the order its buttons run
// them: download the archive, the update list and the signature, check it,
// unpack, install the data
// file. The update drill kills it at random moments.
//
//   update_drill_worker <site URL> <working folder>
#include "platform/folders.h"
#include "update/core/completion.h"
#include "update/core/download.h"
#include "update/core/unpack.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    using namespace quorvane::update;
    if (argc != 3) {
        std::cerr << "usage: update_drill_worker <site URL> <working folder>\n";
        return 2;
    }
    try {
        quorvane::platform::SetCurrentDir(argv[2]);
        CheckUpdateSignature(argv[2], DownloadUpdate(argv[1], argv[2], {}));
        UnpackUpdate(argv[2]);
        InstallDataFile(DefaultInstallPaths(argv[2]));
    } catch (const std::exception& error) {
        std::cerr << "update_drill_worker: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
