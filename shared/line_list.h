#pragma once

#include "shared/file_mode.h"
#include "shared/reason.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A line list is a whole text file as lines. Loading accepts CR LF, a lone CR
// and a lone LF as line ends, and a last line without an end still counts.
// Saving writes CR LF after every line and replaces the file in one step, so
// a crash or a full disk never leaves a half-written file behind.
namespace quorvane {

using LineList = std::vector<std::string>;

// A file that cannot be read or written; the message names the file.
class FileError : public std::runtime_error, public Reasoned {
public:
    FileError(std::filesystem::path path, Reason fault);
    FileError(std::filesystem::path path, const std::string& what);
    const std::filesystem::path& path() const { return path_; }
    // What went wrong, without the file's name.
    const std::string& reason() const { return reason_; }
    const Reason& fault() const { return why().within.front(); }

private:
    std::filesystem::path path_;
    std::string reason_;
};

LineList SplitLines(std::string_view text);
std::string JoinLines(const LineList& lines);

// Paths are code page 1251 text (see codepage1251.h).
std::string ReadWholeFile(const std::filesystem::path& path);
// A file that is made new gets the rights access says; one that is replaced
// keeps its own.
void WriteWholeFileAtomically(const std::filesystem::path& path, std::string_view content,
                              NewFileAccess access = NewFileAccess::Default);

LineList LoadLines(const std::filesystem::path& path);
void SaveLines(const std::filesystem::path& path, const LineList& lines,
               NewFileAccess access = NewFileAccess::Default);

}  // namespace quorvane
