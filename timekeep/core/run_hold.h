#pragma once

#include "shared/os_calls.h"
#include "timekeep/core/scheduler_files.h"

#include <filesystem>
#include <memory>
#include <string>

namespace quorvane::timekeep {

// The hold a scheduler keeps on its folder while it runs, so that a second
// one over the same files ends instead of starting every module again.
struct RunHold {
    enum class Outcome {
        Held,
        HeldByAnother,  // a scheduler runs for this folder
        // The hold cannot be made at all (a file that refuses to be opened,
        // a folder or a link in its place): no copy could tell another is
        // running, so none may run until it is cleared.
        Refused,
    };
    Outcome outcome = Outcome::Refused;
    std::unique_ptr<os::FileHold> hold;
    std::filesystem::path path;
    std::string reason;  // the system's words, when refused
};

RunHold TakeRunHold(const SchedulerFiles& files);

}  // namespace quorvane::timekeep
