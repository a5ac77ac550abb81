#include "platform/dll_search.h"
#include "support/test_support.h"

#include <windows.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;

fs::path OwnFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path();
}

// A DLL left in the current folder is loaded by its bare name by default;
// once the search is narrowed it is not, while the system's DLLs still are.
// The narrowing lasts for the process, so it is one case in a program of
// its own.
TEST(DllSearch, ADllInTheCurrentFolderIsNoLongerLoaded) {
    test::TempDir folder;
    fs::copy_file(OwnFolder() / "dll_probe.dll", folder / "planted_probe.dll");
    test::CurrentDirGuard cwd(folder.path());

    HMODULE before = LoadLibraryW(L"planted_probe.dll");
    ASSERT_NE(before, nullptr) << "the current folder is searched by default";
    FreeLibrary(before);

    EXPECT_TRUE(RestrictDllSearch());
    HMODULE after = LoadLibraryW(L"planted_probe.dll");
    EXPECT_EQ(after, nullptr);
    if (after != nullptr) {
        FreeLibrary(after);
    }
    HMODULE system = LoadLibraryW(L"version.dll");
    EXPECT_NE(system, nullptr);
    if (system != nullptr) {
        FreeLibrary(system);
    }
}

}  // namespace
}  // namespace quorvane::platform
