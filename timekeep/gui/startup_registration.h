#pragma once

#include "platform/registry.h"

#include <string>

// Starting the scheduler at logon: one value under the current user's Run
// key, which is opened and never created.
namespace quorvane::timekeep {

inline constexpr const char* kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kRunValueName = "Quorvane timekeep";

// "\"<program folder><separator><program file>\" -min". The path is quoted so
// that a folder with blanks cannot make the system start another program.
std::string RunAtLogonCommand(const std::string& programDir, const std::string& programFileName);

// Failures (no such key, no access) are ignored.
void RegisterAtLogon(platform::Registry& registry, const std::string& command);
void UnregisterAtLogon(platform::Registry& registry);

}  // namespace quorvane::timekeep
