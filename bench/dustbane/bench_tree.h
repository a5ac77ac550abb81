#pragma once

#include <filesystem>
#include <vector>

// The tree the cleaner's benchmarks sweep: files spread evenly over the mask
// folders that take every name, two levels of sub-folders deep, as the
// modules leave them.
namespace quorvane::dustbane::bench {

// The mask folders that take every name ("tempxls\*.*" and the like), in
// lower case as the modules create them, below suite.
std::vector<std::filesystem::path> MaskFolders(const std::filesystem::path& suite);

// A fresh suite folder with the cleaner's own folder ("dustbane") and files
// of 512 bytes each in the mask folders; whatever was at suite goes first.
void MakeTree(const std::filesystem::path& suite, int files);

}  // namespace quorvane::dustbane::bench
