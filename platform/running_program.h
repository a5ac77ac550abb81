#pragma once

#include <optional>
#include <string>

// Whether a program is running, told by the file it runs from. A module
// leaves its done flag busy when it crashes or the computer restarts under
// it; only the processes can tell that flag from a run still going on.
namespace quorvane::platform {

// True when some process of this user that the system lets us look at runs
// from this program file (full path, code page 1251); false when none does;
// nullopt when the system cannot tell, which callers take as running.
std::optional<bool> ProgramFileRunning(const std::string& program);

}  // namespace quorvane::platform
