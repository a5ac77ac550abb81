#pragma once

#include "platform/mail.h"
#include "shared/reason.h"
#include "timekeep/core/unreadable_file.h"

#include <filesystem>
#include <stdexcept>
#include <string>

// The secure way to send reports (EHLO, STARTTLS or implicit TLS, SMTP
// log-in) beside the classic one, which stays the default. Its settings are
// kept in a file of their own beside settings.set, which keeps its sixteen
// lines for the programs that read it.
namespace quorvane::timekeep {

// A password whose scrambled form would hold a line break: stored, it
// would come back cut.
class StoreError : public ReasonedError {
public:
    using ReasonedError::ReasonedError;
};

// Why a log-in with no connection security is refused.
inline constexpr const char* kLogInNeedsTls =
    "a log-in is only made over TLS: choose STARTTLS or SSL/TLS, or turn the log-in off";

struct SecureMailSettings {
    bool enabled = false;  // off: the classic way (HELO, port 25)
    platform::MailSecurity security = platform::MailSecurity::StartTls;
    int port = 587;  // 0 or out of range: the security's usual port
    bool logIn = true;
    std::string userName;
    std::string password;  // plain text; the file holds it scrambled

    int effectivePort() const;
    // A log-in only ever goes over TLS.
    bool logsIn() const { return logIn && security != platform::MailSecurity::None; }
};

// Line by line: 0 on, 1 security ("0" none, "1" STARTTLS, "2" SSL/TLS),
// 2 port, 3 log-in, 4 user name, 5 scrambled password. A missing or
// unreadable file changes nothing (one that is there but cannot be read is
// returned, and must not be saved over); a short one is applied as far as it
// goes; a security that is none of the three reads as STARTTLS, so a damaged
// file never weakens it.
std::optional<UnreadableFile> LoadSecureMailSettings(SecureMailSettings& settings,
                                                     const std::filesystem::path& path);

// Writes the whole file. Throws FileError when it cannot be written and
// StoreError when the password cannot be stored on one line.
void SaveSecureMailSettings(const SecureMailSettings& settings, const std::filesystem::path& path);

}  // namespace quorvane::timekeep
