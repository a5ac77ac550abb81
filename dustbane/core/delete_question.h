#pragma once

#include <filesystem>

// Start asks before it deletes unless the user ticked "Don't ask again" in
// that box; the choice is a file of the cleaner's own beside its lists, in
// the user's view of the cleaner's folder, so each user has their own.
namespace quorvane::dustbane {

inline constexpr const char* kNoQuestionFile = "noask.txt";

bool AsksBeforeDeleting(const std::filesystem::path& workingDir);
// Throws FileError when the file cannot be written.
void StopAskingBeforeDeleting(const std::filesystem::path& workingDir);

}  // namespace quorvane::dustbane
