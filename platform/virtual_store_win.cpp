#include "platform/folder_view.h"

#include <windows.h>
// after windows.h, which it needs
#include <shlobj.h>

#include <atomic>

#include "platform/win32_text.h"
#include "shared/os_calls.h"

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;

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

// Spelled as the special folders are: a folder reached by its short name
// ("C:\PROGRA~2\Quorvane") is still below Program Files.
std::wstring FullPath(const fs::path& folder) {
    std::error_code error;
    std::wstring full = fs::absolute(folder, error).lexically_normal().native();
    while (full.size() > 3 && full.back() == L'\\') {
        full.pop_back();
    }
    return win32::LongPath(full);
}

bool Exists(const fs::path& path) {
    return GetFileAttributesW(os::ReachablePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Each folder by the form that reaches it: the plain calls stop short of a
// long one.
void MakeFolderPath(const fs::path& path) {
    if (path.empty() || Exists(path)) {
        return;
    }
    if (path.has_relative_path() && path.parent_path() != path) {
        MakeFolderPath(path.parent_path());
    }
    CreateDirectoryW(os::ReachablePath(path).c_str(), nullptr);
}

}  // namespace

// The copy keeps the path below the drive:
// C:\Program Files (x86)\Quorvane -> <local>\VirtualStore\Program Files (x86)\Quorvane
std::optional<fs::path> VirtualStoreCopy(const fs::path& folder) {
    const std::wstring full = FullPath(folder);
    if (!Virtualized(full)) {
        return std::nullopt;
    }
    const std::optional<std::wstring> local = SpecialFolder(CSIDL_LOCAL_APPDATA);
    if (!local) {
        return std::nullopt;
    }
    return fs::path(*local) / L"VirtualStore" / fs::path(full).relative_path();
}

// Outside the folders Windows virtualizes, a store of our own keeps the
// drive (or the server and share) too, as folders on two drives may share
// their path: C:\Quorvane -> <local>\Quorvane\Store\C\Quorvane,
// \\server\share\Quorvane -> <local>\Quorvane\Store\UNC\server\share\Quorvane.
fs::path SaveStore(const fs::path& folder) {
    if (std::optional<fs::path> copy = VirtualStoreCopy(folder)) {
        return std::move(*copy);
    }
    const std::optional<std::wstring> local = SpecialFolder(CSIDL_LOCAL_APPDATA);
    if (!local) {
        return {};
    }
    const fs::path full(FullPath(folder));
    std::wstring drive = full.root_name().native();
    if (drive.starts_with(L"\\\\")) {
        drive = L"UNC\\" + drive.substr(2);
    }
    std::erase(drive, L':');
    return fs::path(*local) / L"Quorvane" / L"Store" / drive / full.relative_path();
}

fs::path SharedFileReadPath(const fs::path& path) {
    std::error_code error;
    const fs::path full = fs::absolute(path, error);
    if (error || !full.has_filename()) {
        return path;
    }
    const std::optional<fs::path> store = VirtualStoreCopy(full.parent_path());
    if (!store) {
        return path;
    }
    const fs::path copy = *store / full.filename();
    return Exists(copy) ? copy : path;
}

bool PathExists(const fs::path& path, bool folder) {
    const DWORD attributes = GetFileAttributesW(os::ReachablePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (!folder || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
}

void MakeFolders(const fs::path& folder) {
    MakeFolderPath(folder);
}

bool FolderTakesNewFiles(const fs::path& folder) {
    fs::path existing = folder.empty() ? fs::path(L".") : folder;
    while (!Exists(existing) && existing.has_relative_path()) {
        existing = existing.parent_path().empty() ? fs::path(L".") : existing.parent_path();
    }
    static std::atomic<unsigned> counter{0};
    const fs::path probe =
        existing / (L"~quorvane-probe-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(counter++) + L".tmp");
    const HANDLE file = CreateFileW(
        os::ReachablePath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Any other failure is for the save itself to report.
        return GetLastError() != ERROR_ACCESS_DENIED;
    }
    CloseHandle(file);
    return true;
}

}  // namespace quorvane::platform
