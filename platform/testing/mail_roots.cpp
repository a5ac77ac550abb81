/*
 * Swaps the process-wide roots path and puts the old value back on destruction, so nested scopes
 * must end in reverse order.
 */
#include "platform/testing/mail_roots.h"

#include "platform/mail_roots.h"

namespace quorvane::platform::test_only {

ScopedMailRoots::ScopedMailRoots(const std::optional<std::string>& caFile)
    : previous_(detail::MailRootsFile()) {
    detail::MailRootsFile() = caFile.value_or(std::string());
}

ScopedMailRoots::~ScopedMailRoots() {
    detail::MailRootsFile() = previous_;
}

}  // namespace quorvane::platform::test_only
