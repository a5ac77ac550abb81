#pragma once

#include <string>

// Where the updater's files lie.
namespace quorvane::update {

inline constexpr const char* kArchiveName = "qorb.zip";
inline constexpr const char* kDataFileName = "qorb.upd";
inline constexpr const char* kInstalledDataName = "morvatel.dll";
// Held in the working folder while an update runs there, from the download
// to the install, so that a second updater started in the same folder does
// not write the same archive and part at once.
inline constexpr const char* kUpdateHoldName = "update.lock";

// The shared data folder: the all-users application data folder plus
// "Quorvane". Never created by this program.
std::string SharedDataDir();
std::string LastUpdPath();
std::string NewUpdPath();

// dir followed by the platform's separator and name.
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace quorvane::update
