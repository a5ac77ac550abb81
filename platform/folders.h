#pragma once

#include <filesystem>
#include <string>

#include "shared/line_list.h"

// Folders the suite relies on; all results are code page 1251 text without a
// trailing separator.
namespace quorvane::platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// A folder whose name cannot be written in code page 1251 and that has no
// short form that can (short names are off on its volume). A name with "?"
// in it would lead nowhere, so the folder is refused; path() keeps its name
// whole for the message.
class UnnamableFolderError : public FileError {
public:
    explicit UnnamableFolderError(std::filesystem::path folder);
};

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

std::string CurrentDir();
void SetCurrentDir(const std::string& dir);  // throws FileError

}  // namespace quorvane::platform
