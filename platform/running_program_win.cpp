#include "platform/running_program.h"

#include <windows.h>
// after windows.h, which it needs
#include <tlhelp32.h>

#include "platform/win32_text.h"

#include <string>

namespace quorvane::platform {
namespace {

using win32::Wide;

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

bool SameText(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The full path as the system reports a process's image: absolute, with the
// long names of its folders (ours may hold their short forms).
std::wstring LongFullPath(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length >= full.size()) {
        full.resize(length);
        length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    }
    if (length == 0 || length >= full.size()) {
        return path;
    }
    full.resize(length);
    std::wstring longPath(full.size() + MAX_PATH, L'\0');
    length = GetLongPathNameW(full.c_str(), longPath.data(), static_cast<DWORD>(longPath.size()));
    if (length == 0 || length >= longPath.size()) {
        return full;
    }
    longPath.resize(length);
    return longPath;
}

std::wstring FileNameOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

// A snapshot of the processes; only those whose image has the program's file
// name are opened and compared by their full image path.
std::optional<bool> ProgramFileRunning(const std::string& program) {
    const std::wstring wanted = LongFullPath(Wide(program));
    const std::wstring wantedName = FileNameOf(wanted);
    const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid()) {
        return std::nullopt;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    bool unknown = false;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more != FALSE;
         more = Process32NextW(snapshot.get(), &entry)) {
        if (!SameText(entry.szExeFile, wantedName)) {
            continue;
        }
        const Handle process(
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        if (!process.valid()) {
            // One of that name we may not look at (another user's, or a
            // protected one): it may well be the module.
            unknown = true;
            continue;
        }
        std::wstring image(32768, L'\0');
        DWORD size = static_cast<DWORD>(image.size());
        if (QueryFullProcessImageNameW(process.get(), 0, image.data(), &size) == FALSE) {
            unknown = true;
            continue;
        }
        image.resize(size);
        if (SameText(image, wanted)) {
            return true;
        }
    }
    if (unknown) {
        return std::nullopt;
    }
    return false;
}

}  // namespace quorvane::platform
