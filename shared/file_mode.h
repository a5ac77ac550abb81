#pragma once

#include <cstdio>
#include <filesystem>

// Who may read a file that a save makes new. A save that replaces a file
// keeps that file's rights: a user who closed a file to others keeps it so.
namespace quorvane {

enum class NewFileAccess {
    Default,    // as the system makes files for this user
    OwnerOnly,  // files that hold secrets, however lightly scrambled
};

namespace os {

// Gives the open file, about to replace target, the rights target has
// now, or owner-only rights when target is new and asks for them. On
// Windows a file takes its folder's rights, which stay the user's own.
void TakeRightsOf(const std::filesystem::path& target, std::FILE* file, NewFileAccess access);

}  // namespace os
}  // namespace quorvane
