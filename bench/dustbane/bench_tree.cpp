/*
 * Derives the benchmark folders from the cleaner's own mask table and fills them with small files.
 * MakeTree deals the files in turn over the list MaskFolders returns, so a caller that passes the
 * same suite to MaskFolders gets the paths of the filled folders.
 */
#include "bench_tree.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

#include "dustbane/core/masks.h"

namespace quorvane::dustbane::bench {
namespace fs = std::filesystem;

namespace {

std::string Numbered(const char* prefix, int number, const char* suffix = "") {
    char name[64];
    std::snprintf(name, sizeof name, "%s%d%s", prefix, number, suffix);
    return name;
}

}  // namespace

std::vector<fs::path> MaskFolders(const fs::path& suite) {
    std::vector<fs::path> folders;
    for (std::string_view mask : CleanupMasks()) {
        const MaskParts parts = SplitMask(mask);
        if (parts.pattern != "*.*") {
            continue;
        }
        fs::path folder = suite;
        std::string part;
        // The added backslash closes the last part too: "a\b" is read as "a\b\" and yields a, then
        // b.
        for (const char c : parts.folder + '\\') {
            if (c == '\\') {
                folder /= part;
                part.clear();
            } else {
                part += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        folders.push_back(folder);
    }
    return folders;
}

void MakeTree(const fs::path& suite, int files) {
    fs::remove_all(suite);
    fs::create_directories(suite / "dustbane");
    const std::vector<fs::path> folders = MaskFolders(suite);
    const std::string content(512, 'x');
    for (int i = 0; i < files; ++i) {
        const fs::path& mask = folders[i % folders.size()];
        // n counts the full rounds dealt: n = 9 gives d1/s1 and n = 48 is back at d0/s0, so the
        // first 48 rounds create all 8 x 6 sub-folders.
        const int n = i / static_cast<int>(folders.size());
        const fs::path dir = mask / Numbered("d", n % 8) / Numbered("s", (n / 8) % 6);
        if (n < 48) {
            fs::create_directories(dir);
        }
        std::ofstream(dir / Numbered("file", i, ".tmp"), std::ios::binary) << content;
    }
}

}  // namespace quorvane::dustbane::bench
