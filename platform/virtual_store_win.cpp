#include "platform/folder_view.h"

#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>

#include <atomic>

#include "platform/win32_text.h"

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;
using win32::PathText;
using win32::Wide;

std::optional<std::wstring> SpecialFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) {
        return std::nullopt;
    }
    std::wstring folder(path);
    while (folder.size() > 3 && folder.back() == L'\\') {
        folder.pop_back();
    }
    return folder;
}

// Names compare without regard to case, as Windows compares them, and only
// whole components count: "C:\Program Files Extra" is not below
// "C:\Program Files".
bool LiesBelow(const std::wstring& path, const std::wstring& root) {
    if (root.empty() || path.size() < root.size() ||
        CompareStringOrdinal(path.data(), static_cast<int>(root.size()), root.data(),
                             static_cast<int>(root.size()), TRUE) != CSTR_EQUAL) {
        return false;
    }
    return path.size() == root.size() || path[root.size()] == L'\\' || root.back() == L'\\';
}

// The folders whose refused writes Windows sends to the VirtualStore.
bool Virtualized(const std::wstring& path) {
    for (const int csidl : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86, CSIDL_WINDOWS}) {
        const std::optional<std::wstring> root = SpecialFolder(csidl);
        if (root && LiesBelow(path, *root)) {
            return true;
        }
    }
    return false;
}

std::wstring FullPath(const fs::path& folder) {
    std::error_code error;
    std::wstring full = fs::absolute(folder, error).lexically_normal().native();
    while (full.size() > 3 && full.back() == L'\\') {
        full.pop_back();
    }
    return full;
}

// The copy keeps the path below the drive:
// C:\Program Files (x86)\Quorvane -> <local>\VirtualStore\Program Files (x86)\Quorvane
struct StoreParts {
    std::wstring local;  // the user's local application data folder
    std::wstring below;  // the folder's path below its drive
};

std::optional<StoreParts> StorePartsOf(const fs::path& folder) {
    const std::wstring full = FullPath(folder);
    if (!Virtualized(full)) {
        return std::nullopt;
    }
    std::optional<std::wstring> local = SpecialFolder(CSIDL_LOCAL_APPDATA);
    if (!local) {
        return std::nullopt;
    }
    return StoreParts{std::move(*local), fs::path(full).relative_path().native()};
}

}  // namespace

std::optional<fs::path> VirtualStoreCopy(const fs::path& folder) {
    const std::optional<StoreParts> parts = StorePartsOf(folder);
    if (!parts) {
        return std::nullopt;
    }
    return fs::path(parts->local) / L"VirtualStore" / parts->below;
}

std::string VirtualStoreCopyText(const fs::path& folder) {
    const std::optional<StoreParts> parts = StorePartsOf(folder);
    if (!parts) {
        return {};
    }
    // The user's own folder exists, so it has a short form where its name
    // is in another script; the part below it is the suite's own path.
    const std::optional<std::string> local = PathText(parts->local);
    const std::optional<std::string> below = PathText(parts->below);
    if (!local || !below) {
        return {};
    }
    return *local + "\\VirtualStore\\" + *below;
}

bool FolderTakesNewFiles(const std::string& folder) {
    fs::path existing = folder.empty() ? fs::path(L".") : fs::path(Wide(folder));
    while (GetFileAttributesW(existing.c_str()) == INVALID_FILE_ATTRIBUTES &&
           existing.has_relative_path()) {
        existing = existing.parent_path().empty() ? fs::path(L".") : existing.parent_path();
    }
    static std::atomic<unsigned> counter{0};
    const fs::path probe =
        existing / (L"~quorvane-probe-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(counter++) + L".tmp");
    const HANDLE file = CreateFileW(
        probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Any other failure is for the save itself to report.
        return GetLastError() != ERROR_ACCESS_DENIED;
    }
    CloseHandle(file);
    return true;
}

}  // namespace quorvane::platform
