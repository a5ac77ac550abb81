/*
 * Builds a suite folder with the cleaner's folder inside and a separate folder beside it, all
 * under one temporary folder, then fills it on request and reads the saved lists back.
 */
#include "suite_fixture.h"

#include <stdexcept>

namespace quorvane::test {

SuiteFixture::SuiteFixture()
    : suite_(temp_.path() / "suite"),
      cleaner_(suite_ / "dustbane"),
      outside_(temp_.path() / "outside") {
    // Makes suite_ as well, being its parent.
    std::filesystem::create_directories(cleaner_);
    std::filesystem::create_directories(outside_);
}

std::filesystem::path SuiteFixture::AddFile(const std::string& relative, std::size_t size) {
    const std::filesystem::path path = suite_ / relative;
    std::filesystem::create_directories(path.parent_path());
    WriteBytes(path, std::string(size, 'x'));
    return path;
}

std::filesystem::path SuiteFixture::AddFolder(const std::string& relative) {
    const std::filesystem::path path = suite_ / relative;
    std::filesystem::create_directories(path);
    return path;
}

std::vector<std::string> SuiteFixture::ReadList(const std::string& name) const {
    const std::string bytes = ReadBytes(cleaner_ / name);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // "a\r\nb\r\n" gives "a", start 3, then "b", start 6, which is the size and ends the loop.
        // An empty file gives no lines.
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            throw std::runtime_error(name + ": last line without CR LF");
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace quorvane::test
