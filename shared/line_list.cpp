#include "shared/line_list.h"

#include "shared/atomic_file.h"
#include "shared/codepage1251.h"
#include "shared/os_calls.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace quorvane {

FileError::FileError(std::filesystem::path path, Reason fault)
    : std::runtime_error(EnglishText(fault) + ": \"" + FromOsPath(path) + "\""),
      Reasoned(Reason{ReasonKind::FileNamed, {FromOsPath(path)}, {std::move(fault)}}),
      path_(std::move(path)),
      reason_(EnglishText(why().within.front())) {}

FileError::FileError(std::filesystem::path path, const std::string& what)
    : FileError(std::move(path), Reason{ReasonKind::Text, {what}, {}}) {}

LineList SplitLines(std::string_view text) {
    LineList lines;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char ch = text[pos];
        if (ch != '\r' && ch != '\n') {
            continue;
        }
        lines.emplace_back(text.substr(start, pos - start));
        // CR LF counts as one end: in "a\r\nb" the LF is skipped and the next line starts at 3.
        if (ch == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
            ++pos;
        }
        start = pos + 1;
    }
    // Text ending in a line end adds no extra empty line: "a\r\n" is one line, "a\r\n\r\n" is two.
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

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw FileError(path, Reason{ReasonKind::FileIsFolder});
    }
    std::FILE* in = os::OpenForReading(path, error);
    if (in == nullptr) {
        throw FileError(path, Reason{ReasonKind::FileOpen, {error.message()}});
    }
    // One buffer of the file's size: a large file is never held twice while
    // a growing string moves.
    std::string content;
    const auto size = std::filesystem::file_size(path, error);
    if (!error) {
        content.reserve(static_cast<std::size_t>(size));
    }
    char buffer[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        content.append(buffer, got);
    }
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        throw FileError(path, Reason{ReasonKind::FileRead});
    }
    return content;
}

void WriteWholeFileAtomically(const std::filesystem::path& path, std::string_view content,
                              NewFileAccess access) {
    AtomicFileWriter file(path);
    file.setNewFileAccess(access);
    file.write(content);
    file.commit();
}

LineList LoadLines(const std::filesystem::path& path) {
    return SplitLines(ReadWholeFile(path));
}

void SaveLines(const std::filesystem::path& path, const LineList& lines, NewFileAccess access) {
    WriteWholeFileAtomically(path, JoinLines(lines), access);
}

}  // namespace quorvane
