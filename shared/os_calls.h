#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

// The C runtime calls whose names or flags differ on Windows, one file per
// operating system (os_calls_win.cpp, os_calls_posix.cpp), so the code that
// uses them stays the same everywhere.
namespace quorvane::os {

// The form of a path that the system's file calls reach at any length: on
// Windows a path too long for the plain calls is made full and given the
// "\\?\" prefix (the program's manifest asks for long paths, but Windows
// grants them only where the machine's policy allows); elsewhere, and for a
// short path, the path itself. Only for the calls: texts never keep it.
std::filesystem::path ReachablePath(const std::filesystem::path& path);

// A new file opened for binary writing; nullptr (errno set) when the name
// is taken or the file cannot be made.
std::FILE* CreateNewFile(const std::filesystem::path& path);
// A file opened for binary writing, made or emptied; nullptr (errno set) on
// failure.
std::FILE* OpenForWriting(const std::filesystem::path& path);
// An existing file opened for binary writing at its end; nullptr (errno
// set) when it is missing or cannot be opened. A link is never followed.
std::FILE* OpenForAppending(const std::filesystem::path& path);
// A file opened for binary reading; nullptr and the reason when it cannot
// be. On Windows a file that another program holds for a moment (a scanner,
// an indexer, an editor saving it) is waited for, backing off, for about a
// second, as a replace waits: a short hold is not an unreadable file.
std::FILE* OpenForReading(const std::filesystem::path& path, std::error_code& error);
// Flushes the stream and then the system's buffers to the disk.
bool FlushToDisk(std::FILE* file);

// Puts `from` in the place of `to` with one rename on the same volume. On
// Windows a target that another program holds for a moment (a scanner, an
// indexer, a backup tool, a pending delete) is waited for, backing off, for
// about a second before the error is returned.
std::error_code ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to);

// The questions and changes the programs ask of the file system, each
// through the path's reachable form. Errors are returned as the
// std::filesystem calls of the same names return them.

// What lies at the path, links followed: file_type::not_found (and no
// error) when nothing does, file_type::none and the reason when it cannot
// be told.
std::filesystem::file_type TypeOf(const std::filesystem::path& path, std::error_code& error);
// Whether something lies at the path; false and the reason when it cannot
// be told.
bool Exists(const std::filesystem::path& path, std::error_code& error);
// A file's size in bytes; static_cast<std::uintmax_t>(-1) and the reason on
// failure.
std::uintmax_t FileSize(const std::filesystem::path& path, std::error_code& error);
// A file's last write, to the second where the system keeps only seconds;
// file_time_type::min() and the reason on failure.
std::filesystem::file_time_type LastWriteTime(const std::filesystem::path& path,
                                              std::error_code& error);
// Removes a file or an empty folder; false and no error when there is
// nothing to remove. On Windows a file another program holds for a moment
// is waited for, backing off, for about a second.
bool Remove(const std::filesystem::path& path, std::error_code& error);
// Makes the folder and any missing folders above it; false when it was
// already there or on failure (then the reason).
bool MakeFolders(const std::filesystem::path& path, std::error_code& error);

struct FolderEntry {
    std::filesystem::path path;  // the folder given, joined with the name
    std::filesystem::file_type type = std::filesystem::file_type::none;  // links followed
};
// What a folder holds, in the system's order, without "." and "..";
// what was listed before a failure, and the reason.
std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder, std::error_code& error);

// The process's working folder; throws std::filesystem::filesystem_error.
std::filesystem::path CurrentFolder();

// An exclusive hold on a file, made when missing, kept while the object
// lives: for work that two processes must not do in one folder at once.
// Holds are between processes and between holds of one process alike. The
// file goes with the hold; a crash leaves at most an unheld file behind.
class FileHold {
public:
    virtual ~FileHold() = default;
};
// nullptr and std::errc::device_or_resource_busy when another holds the
// file; nullptr and the system's reason when it cannot be made or opened.
std::unique_ptr<FileHold> HoldFile(const std::filesystem::path& path, std::error_code& error);

std::tm LocalParts(std::time_t moment);
std::tm UtcParts(std::time_t moment);

}  // namespace quorvane::os
