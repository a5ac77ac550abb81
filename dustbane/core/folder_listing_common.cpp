/*
 * Plans the way down to a folder for ReachFolder and picks the handle for the folder reached.
 */
#include "dustbane/core/folder_listing.h"

#include <algorithm>

namespace quorvane::dustbane {

std::vector<std::size_t> EntryRemover::WayTo(std::size_t folder, std::size_t& kept,
                                             std::size_t& base) {
    std::vector<std::size_t> way;
    base = WalkedFolder::kNone;
    for (std::size_t at = folder; at != WalkedFolder::kNone; at = folders_[at].parent) {
        if (folders_[at].held.held()) {
            base = at;
            break;
        }
        way.push_back(at);
    }
    std::reverse(way.begin(), way.end());
    kept = 0;
    // Each open handle was opened through the one before it, so only a common prefix can stay:
    // with 1, 4, 7 open and way 1, 4, 9, kept is 2 and 7 is closed.
    while (kept < open_.size() && kept < way.size() && open_[kept].first == way[kept]) {
        ++kept;
    }
    CloseFrom(kept);
    return way;
}

std::intptr_t EntryRemover::Reached() const {
    const HeldFolder& held = folders_[reached_].held;
    // Needs a ReachFolder that returned Open; after a failure open_ may be empty.
    return held.held() ? held.get() : open_.back().second;
}

}  // namespace quorvane::dustbane
