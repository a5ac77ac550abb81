#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where the cleaner looks: the suite folder is the folder above the working
// directory, and each mask names a folder below it.
namespace quorvane::dustbane {

// A full name in the operating system's own form. The sweep keeps its lists
// as these plain strings: a std::filesystem::path also splits itself into
// components, which costs more than the walk itself on a large tree.
using OsPath = std::filesystem::path::string_type;

// Code page 1251 text of an OsPath, for the saved lists.
std::string OsPathText(const OsPath& path);
// The same, added to the end of text.
void AppendOsPathText(std::string& text, const OsPath& path);

// The working directory without its last component ("C:\Suite\Cleaner" gives
// "C:\Suite", "/srv/suite/dustbane" gives "/srv/suite"). None for a root,
// which has no folder above it. The result may be empty: the POSIX root.
std::optional<std::filesystem::path> BaseFolder(const std::filesystem::path& workingDir);

// folder + separator + name, also when folder is the empty POSIX root.
std::filesystem::path JoinPath(const std::filesystem::path& folder,
                               const std::filesystem::path& name);
OsPath JoinPath(const OsPath& folder, const OsPath& name);

// The folder a mask names ("Pandrik\competit", code page 1251) below the base
// folder. Each component is found without regard to case, as on Windows, so
// "Pandrik" finds "pandrik" on a case-sensitive file system. Only real
// folders count: a component that is a link is never followed. None when the
// folder does not exist.
std::optional<std::filesystem::path> FindMaskFolder(const std::filesystem::path& base,
                                                    std::string_view maskFolder);

}  // namespace quorvane::dustbane
