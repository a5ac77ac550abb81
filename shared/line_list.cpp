#include "shared/line_list.h"

#include "shared/codepage1251.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quorvane {
namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// A name in the target's own folder, so the final rename stays on one file
// system and is a single step.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::filesystem::path temp = target;
    temp += ".tmp" + std::to_string(stamp % 1000000007) + "-" + std::to_string(counter++);
    return temp;
}

std::FILE* OpenForWriting(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"wb");
#else
    return std::fopen(path.c_str(), "wb");
#endif
}

bool FlushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) {
        return false;
    }
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

}  // namespace

FileError::FileError(const std::string& path, const std::string& what)
    : std::runtime_error(what + ": \"" + path + "\""), path_(path) {}

LineList SplitLines(std::string_view text) {
    LineList lines;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char ch = text[pos];
        if (ch != '\r' && ch != '\n') {
            continue;
        }
        lines.emplace_back(text.substr(start, pos - start));
        if (ch == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
            ++pos;
        }
        start = pos + 1;
    }
    if (start < text.size()) {
        lines.emplace_back(text.substr(start));
    }
    return lines;
}

std::string JoinLines(const LineList& lines) {
    std::size_t size = 0;
    for (const auto& line : lines) {
        size += line.size() + 2;
    }
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string ReadWholeFile(const std::string& path) {
    const std::filesystem::path osPath = ToOsPath(path);
    std::error_code error;
    if (std::filesystem::is_directory(osPath, error)) {
        throw FileError(path, "Cannot open file (it is a folder)");
    }
    std::ifstream in(osPath, std::ios::binary);
    if (!in) {
        throw FileError(path, std::string("Cannot open file (") + ErrnoText(errno) + ")");
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw FileError(path, "Cannot read file");
    }
    return content;
}

void WriteWholeFileAtomically(const std::string& path, std::string_view content) {
    const std::filesystem::path target = ToOsPath(path);
    const std::filesystem::path temp = TemporaryBeside(target);

    std::FILE* file = OpenForWriting(temp);
    if (file == nullptr) {
        throw FileError(path, std::string("Cannot create file (") + ErrnoText(errno) + ")");
    }
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    const int writeErrno = errno;
    const bool flushed = written && FlushToDisk(file);
    const bool closed = std::fclose(file) == 0;
    std::error_code ignored;
    if (!written || !flushed || !closed) {
        std::filesystem::remove(temp, ignored);
        throw FileError(path, std::string("Cannot write file (") + ErrnoText(writeErrno) + ")");
    }
    std::error_code renameError;
    std::filesystem::rename(temp, target, renameError);
    if (renameError) {
        std::filesystem::remove(temp, ignored);
        throw FileError(path, "Cannot replace file (" + renameError.message() + ")");
    }
}

LineList LoadLines(const std::string& path) { return SplitLines(ReadWholeFile(path)); }

void SaveLines(const std::string& path, const LineList& lines) {
    WriteWholeFileAtomically(path, JoinLines(lines));
}

}  // namespace quorvane
