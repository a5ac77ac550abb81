#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// What every fuzz target needs: a scratch folder of its own for the files a
// reader wants on disk, the input cut into several files, and a check that
// stops the run with a message when a property of a reader does not hold.
namespace quorvane::fuzz {

// One folder per process under /dev/shm (else the temporary folder), removed
// at exit; files written there are code page 1251 names like everywhere else.
const std::filesystem::path& ScratchDir();
// Writes the bytes as the file `name` in the scratch folder and returns its
// path as the programs' text.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);
// A fresh, empty folder `name` in the scratch folder.
std::filesystem::path FreshScratchFolder(const std::string& name);

// The input cut at each NUL byte into at most `count` parts (fewer when it
// holds fewer NULs: a target takes a part that is not there as a missing
// file); the last part keeps any further NULs.
std::vector<std::string_view> SplitInput(const std::uint8_t* data, std::size_t size,
                                         std::size_t count);

// Aborts with the message, which libFuzzer reports as a crash with its input.
[[noreturn]] void Fail(const std::string& what);
inline void Check(bool holds, const char* what) {
    if (!holds) {
        Fail(what);
    }
}

}  // namespace quorvane::fuzz
