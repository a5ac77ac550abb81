#include "timekeep/core/secure_mail_settings.h"

#include "shared/line_list.h"
#include "shared/scrambler.h"
#include "timekeep/core/whole_number.h"

namespace quorvane::timekeep {
namespace {

using platform::MailSecurity;

constexpr int kMaxPort = 65535;

const char* SecurityCode(MailSecurity security) {
    switch (security) {
        case MailSecurity::None:
            return "0";
        case MailSecurity::ImplicitTls:
            return "2";
        // Leaves the switch for the shared return, so a value outside the three also gives "1".
        case MailSecurity::StartTls:
            break;
    }
    return "1";
}

MailSecurity SecurityOf(const std::string& code) {
    if (code == "0") {
        return MailSecurity::None;
    }
    return code == "2" ? MailSecurity::ImplicitTls : MailSecurity::StartTls;
}

}  // namespace

int SecureMailSettings::effectivePort() const {
    // 2525 is used as it is; 0 or 70000 gives the default port of the current security.
    return port > 0 && port <= kMaxPort ? port : platform::DefaultSmtpPort(security);
}

std::optional<UnreadableFile> LoadSecureMailSettings(SecureMailSettings& settings,
                                                     const std::filesystem::path& path) {
    std::optional<UnreadableFile> unreadable;
    const std::optional<LineList> loaded = LoadLinesUnlessUnreadable(path, unreadable);
    if (!loaded) {
        return unreadable;
    }
    const LineList& lines = *loaded;
    const std::size_t count = lines.size();
    if (count > 0) {
        settings.enabled = lines[0] == "1";
    }
    if (count > 1) {
        settings.security = SecurityOf(lines[1]);
    }
    if (count > 2) {
        const auto number = ParseWholeNumber(lines[2]);
        // The range is tested before the narrowing cast, so 70000 becomes 0 and not some other
        // port.
        settings.port =
            number && *number > 0 && *number <= kMaxPort ? static_cast<int>(*number) : 0;
    }
    if (count > 3) {
        settings.logIn = lines[3] == "1";
    }
    if (count > 4) {
        settings.userName = lines[4];
    }
    if (count > 5) {
        settings.password = UnscrambleText(lines[5]);
    }
    return std::nullopt;
}

void SaveSecureMailSettings(const SecureMailSettings& settings, const std::filesystem::path& path) {
    if (FirstLineBreakWhenScrambled(settings.password, ScrambleKey()) != 0) {
        throw StoreError(Reason{ReasonKind::SecureMailPassword});
    }
    const LineList lines{
        settings.enabled ? "1" : "0",
        SecurityCode(settings.security),
        settings.port > 0 ? std::to_string(settings.port) : std::string(),
        settings.logIn ? "1" : "0",
        settings.userName,
        ScrambleText(settings.password),
    };
    // It holds a password, scrambled with a key anyone may know.
    SaveLines(path, lines, NewFileAccess::OwnerOnly);
}

}  // namespace quorvane::timekeep
