#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// How much the update site may make the updater hold or write. Each bound
// is a constant of its own, and a refusal names the one that struck.
namespace quorvane::update {

inline constexpr std::int64_t kMiB = 1024 * 1024;
inline constexpr std::int64_t kGiB = 1024 * kMiB;

// The update list is held in memory whole.
inline constexpr std::int64_t kUpdateListMaxBytes = 1 * kMiB;
// The archive as downloaded.
inline constexpr std::int64_t kArchiveMaxBytes = 4 * kGiB;
// Room the download and the unpack leave free on the working folder's disk.
inline constexpr std::int64_t kFreeRoomReserveBytes = 64 * kMiB;
// An entry may unpack to at most this many times its packed size.
inline constexpr std::int64_t kEntryMaxExpansion = 200;
// All entries together, unpacked.
inline constexpr std::int64_t kUnpackedMaxBytes = 4 * kGiB;

enum class Bound {
    UpdateList,      // kUpdateListMaxBytes
    Archive,         // kArchiveMaxBytes
    FreeRoom,        // the disk's free room less kFreeRoomReserveBytes
    AnnouncedSize,   // the size the site itself announced for the archive
    EntryExpansion,  // kEntryMaxExpansion
    Unpacked,        // kUnpackedMaxBytes
};

// What the site sent, or would make us write, passes a bound; nothing was
// installed. limit is the bound in bytes (for EntryExpansion, the ratio),
// subject the entry's name where one entry is at fault.
class BoundError : public std::runtime_error {
public:
    BoundError(Bound bound, std::int64_t limit, std::string subject = {})
        : std::runtime_error("The update passes a bound of " + std::to_string(limit)),
          bound_(bound),
          limit_(limit),
          subject_(std::move(subject)) {}
    Bound bound() const { return bound_; }
    std::int64_t limit() const { return limit_; }
    const std::string& subject() const { return subject_; }

private:
    Bound bound_;
    std::int64_t limit_;
    std::string subject_;
};

// The free room of folder's disk less the reserve (0 when there is less);
// -1 when the system cannot tell.
std::int64_t UsableRoom(const std::string& folder);

}  // namespace quorvane::update
