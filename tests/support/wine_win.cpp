/*
 * Detects wine by an export that its ntdll has and Windows' lacks.
 */
#include "support/test_support.h"

#include <windows.h>

namespace quorvane::test {

bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace quorvane::test
