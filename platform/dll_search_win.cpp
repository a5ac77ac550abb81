#include "platform/dll_search.h"

#include <windows.h>

namespace quorvane::platform {

bool RestrictDllSearch() {
    // The current folder also leaves the search of LoadLibrary's older form.
    SetDllDirectoryW(L"");
    return SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 |
                                    LOAD_LIBRARY_SEARCH_APPLICATION_DIR) != FALSE;
}

}  // namespace quorvane::platform
