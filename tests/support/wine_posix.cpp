/*
 * A POSIX build is never a Windows program under wine.
 */
#include "support/test_support.h"

namespace quorvane::test {

bool UnderWine() {
    return false;
}

}  // namespace quorvane::test
