/*
 * Gives the fuzz targets files on disk, an input cut into parts and a way to stop the run. The
 * scratch folder is made on first use, and both file helpers build their paths under it, so
 * everything in one process shares that folder.
 */
#include "support/fuzz_support.h"

#include "shared/codepage1251.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace quorvane::fuzz {
namespace fs = std::filesystem;

namespace {

struct Scratch {
    Scratch() {
        std::error_code error;
        const fs::path base =
            fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        // The process id keeps parallel runs apart; a folder left under the same id is cleared
        // first.
        path = base / ("quorvane-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(path, error);
        fs::create_directories(path);
    }
    ~Scratch() {
        std::error_code error;
        fs::remove_all(path, error);
    }
    fs::path path;
};

}  // namespace

const fs::path& ScratchDir() {
    static const Scratch scratch;
    return scratch.path;
}

// Replaces an existing file but makes no folders: a name such as "registry/x.txt" needs
// FreshScratchFolder("registry") before it.
std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
    const fs::path path = ScratchDir() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close, since buffered bytes may fail to reach the file only then.
    if (!out) {
        Fail("cannot write the scratch file " + path.string());
    }
    return FromOsPath(path);
}

fs::path FreshScratchFolder(const std::string& name) {
    const fs::path path = ScratchDir() / name;
    std::error_code error;
    fs::remove_all(path, error);
    fs::create_directories(path);
    return path;
}

std::vector<std::string_view> SplitInput(const std::uint8_t* data, std::size_t size,
                                         std::size_t count) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    // Stops one short of count to leave room for the rest: with count 2, the bytes a NUL b NUL c
    // give "a" and "b NUL c". The parts are views into data.
    while (parts.size() + 1 < count) {
        const std::size_t nul = rest.find('\0');
        if (nul == std::string_view::npos) {
            break;
        }
        parts.push_back(rest.substr(0, nul));
        rest.remove_prefix(nul + 1);
    }
    parts.push_back(rest);
    return parts;
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    // abort runs no destructors, so Scratch does not remove the failing input's files.
    std::abort();
}

}  // namespace quorvane::fuzz
