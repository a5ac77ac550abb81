// securemail.set: the reader, and settings it read survive a save and a load.
#include "support/fuzz_support.h"
#include "timekeep/core/secure_mail_settings.h"

using namespace quorvane;
using namespace quorvane::timekeep;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path =
        fuzz::WriteScratchFile("securemail.set", {reinterpret_cast<const char*>(data), size});
    SecureMailSettings loaded;
    LoadSecureMailSettings(loaded, path);
    // Comes before the save, so a value outside the enum is reported as the reader's own and not
    // as a difference after the round trip.
    fuzz::Check(loaded.security == platform::MailSecurity::None ||
                    loaded.security == platform::MailSecurity::StartTls ||
                    loaded.security == platform::MailSecurity::ImplicitTls,
                "a security that is none of the three was read");
    try {
        SaveSecureMailSettings(loaded, path);
    } catch (const StoreError&) {
        // Fail does not return, so the comparisons below run only after a save that succeeded.
        fuzz::Fail("a password read from the file cannot be stored again");
    }
    // A new object rather than loaded itself: a setting the second load skips then shows its
    // default and differs from any other value that was read.
    SecureMailSettings again;
    LoadSecureMailSettings(again, path);
    fuzz::Check(loaded.enabled == again.enabled && loaded.security == again.security &&
                    loaded.port == again.port && loaded.logIn == again.logIn,
                "a setting changed on a save and a load");
    fuzz::Check(loaded.userName == again.userName, "the user name changed on a save and a load");
    fuzz::Check(loaded.password == again.password, "the password changed on a save and a load");
    return 0;
}
