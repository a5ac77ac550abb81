#include "platform/dll_search.h"

namespace quorvane::platform {

// A shared library is never looked for in the current folder here.
bool RestrictDllSearch() {
    return true;
}

}  // namespace quorvane::platform
