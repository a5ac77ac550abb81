#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

// A suite folder in a temporary folder, with the cleaner's own folder as the
// working directory and module folders filled by the tests.
namespace quorvane::test {

class SuiteFixture {
public:
    SuiteFixture();
    ~SuiteFixture();
    SuiteFixture(const SuiteFixture&) = delete;
    SuiteFixture& operator=(const SuiteFixture&) = delete;

    const std::filesystem::path& suite() const { return suite_; }
    const std::filesystem::path& cleaner() const { return cleaner_; }
    const std::filesystem::path& outside() const { return outside_; }

    // A file of size bytes below the suite folder ("pandrik/competit/a.txt"),
    // its folders made as needed; returns its full path.
    std::filesystem::path AddFile(const std::string& relative, std::size_t size = 1);
    std::filesystem::path AddFolder(const std::string& relative);
    // Below the folder `relative`, a chain of folders whose full path grows
    // longer than the system allows, with a file at its end. Made and
    // removed relative to open folders, as no full path can reach its end.
    void AddTooDeepChain(const std::string& relative);

    // dir.txt or files.txt of the cleaner folder as lines (CR LF ends checked).
    std::vector<std::string> ReadList(const std::string& name) const;

private:
    TempDir temp_;
    std::filesystem::path suite_;
    std::filesystem::path cleaner_;
    std::filesystem::path outside_;  // a folder beside the suite, for link targets
    std::vector<std::filesystem::path> deepChains_;
};

}  // namespace quorvane::test
