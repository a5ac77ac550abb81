#pragma once

#include <filesystem>
#include <string>

// Folders the suite relies on; all results are code page 1251 text without a
// trailing separator.
namespace quorvane::platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The all-users application data folder (QUORVANE_COMMON_APPDATA on POSIX).
std::string CommonAppDataDir();
// The system directory as the suite's 32-bit modules see it (the WOW64 one
// for a 64-bit build; QUORVANE_SYSTEM_DIR on POSIX).
std::string SystemDir();
// The folder of the running program file.
std::string ProgramDir();
// The same in the system's own form, which keeps every character of its name.
std::filesystem::path ProgramDirPath();
// Makes the program's folder the working directory by its own name, so a
// folder named outside code page 1251 still works; throws FileError.
void MakeProgramDirCurrent();
// An existing folder as code page 1251 text: on Windows its short form where
// its name is outside that code page.
std::string FolderText(const std::filesystem::path& folder);

std::string CurrentDir();
void SetCurrentDir(const std::string& dir);  // throws FileError

}  // namespace quorvane::platform
