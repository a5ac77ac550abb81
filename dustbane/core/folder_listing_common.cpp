#include "dustbane/core/folder_listing.h"

#include <algorithm>

namespace quorvane::dustbane {

std::vector<std::size_t> EntryRemover::WayTo(std::size_t folder, std::size_t& kept) {
    std::vector<std::size_t> way;
    for (std::size_t at = folder; at != WalkedFolder::kNone; at = folders_[at].parent) {
        way.push_back(at);
    }
    std::reverse(way.begin(), way.end());
    kept = 0;
    while (kept < open_.size() && kept < way.size() && open_[kept].first == way[kept]) {
        ++kept;
    }
    CloseFrom(kept);
    return way;
}

}  // namespace quorvane::dustbane
