#pragma once

#include <string>

namespace quorvane::update {

// What one run of the updater carries from the download to the install.
struct UpdateSession {
    // The downloaded update list, in memory only: its first line becomes the
    // installed update's identity.
    std::string NewUpdContent;
};

}  // namespace quorvane::update
