#pragma once

#include "shared/file_mode.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace quorvane {

// A temporary file untouched this long belongs to a writer that died: a live
// save writes its temporary within moments.
inline constexpr std::chrono::seconds kStaleTemporaryAge{10 * 60};

// Interrupted saves leave their temporaries behind. Removes the files in
// folder whose name `ours` accepts and that have not changed for `age`
// (zero: every such file, for a caller whose lock rules out live writers).
// Files that cannot be removed or examined are left; nothing throws.
void RemoveStaleFiles(const std::filesystem::path& folder,
                      const std::function<bool(std::string_view name)>& ours,
                      std::chrono::seconds age);

// True for "<target name><tag><digits>-<letters or digits>", the names the
// programs give their temporaries (AtomicFileWriter, the file copies).
bool IsTemporaryName(std::string_view name, std::string_view targetName, std::string_view tag);

// Writes a file under a fresh name beside its target, then puts it in the
// target's place with one rename: readers see the old content or the new,
// never a part, and a crash or a full disk leaves the old file whole. The
// temporary file is created exclusively, so nothing planted under its name
// is ever written through. The new file keeps the rights of the one it
// replaces. Failures throw FileError naming the target.
class AtomicFileWriter {
public:
    // The temporary file is named after the target, the tag and a number.
    // Temporaries of the same name pattern older than staleAge are removed
    // first; a writer that may leave its file untouched for long (a slow
    // download) passes a longer age.
    explicit AtomicFileWriter(const std::filesystem::path& target, std::string_view tag = ".tmp",
                              std::chrono::seconds staleAge = kStaleTemporaryAge);
    // Removes the temporary file unless commit() has put it in place.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // The file made new takes these rights; one replaced keeps its own.
    void setNewFileAccess(NewFileAccess access) { access_ = access; }
    void write(std::string_view data);
    // For a writer that fills the file by its name instead (a download).
    const std::filesystem::path& temporaryPath() const { return temporary_; }
    // Flushes to disk, closes and renames over the target.
    void commit();

private:
    void discard();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::FILE* file_ = nullptr;
    NewFileAccess access_ = NewFileAccess::Default;
};

}  // namespace quorvane
