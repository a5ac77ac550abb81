// args_probe <output file> [arguments...]
//
// Copied under a name that does not start with "args" (the installer's smoke
// run puts it in place of icacls.exe), it records every argument in "<name>-<process id>.args"
// beside itself instead, so a run shows each command another program gave.
//
// Writes its working folder, its parameter text (the command line after the
// program's name, as the starting side wrote it) and then each argument after
// the output file's name, as UTF-8, each followed by a NUL byte. The command
// line is split the way CommandLineToArgvW does it, the rule the starting
// side quotes for. The
// file is written under another name first and renamed, so a reader that
// polls for it never sees half of it.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <string>
#include <utility>

namespace {

std::string Utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) {
        WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    }
    return result;
}

// The command line without the program's name and the blanks after it.
const wchar_t* ParameterText(const wchar_t* line) {
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"') {
            ++line;
        }
        if (*line == L'"') {
            ++line;
        }
    } else {
        while (*line != L'\0' && *line != L' ' && *line != L'\t') {
            ++line;
        }
    }
    while (*line == L' ' || *line == L'\t') {
        ++line;
    }
    return line;
}

}  // namespace

// Under another name: the file beside the program, and where the recorded
// arguments start.
std::pair<std::wstring, int> StandInRecord() {
    wchar_t self[32768] = {};
    const DWORD length = GetModuleFileNameW(nullptr, self, 32768);
    std::wstring path(self, length);
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring name = path.substr(slash + 1);
    if (name.rfind(L"args", 0) == 0) {
        return {{}, 0};
    }
    name = name.substr(0, name.find_last_of(L'.'));
    return {
        path.substr(0, slash + 1) + name + L"-" + std::to_wstring(GetCurrentProcessId()) + L".args",
        1};
}

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const auto [standIn, firstRecorded] = StandInRecord();
    if (arguments == nullptr || (standIn.empty() && count < 2)) {
        return 2;
    }
    wchar_t folder[32768] = {};
    if (GetCurrentDirectoryW(32768, folder) == 0) {
        return 3;
    }
    std::string content = Utf8(folder);
    content += '\0';
    content += Utf8(ParameterText(GetCommandLineW()));
    content += '\0';
    for (int i = standIn.empty() ? 2 : firstRecorded; i < count; ++i) {
        content += Utf8(arguments[i]);
        content += '\0';
    }

    const std::wstring target = standIn.empty() ? std::wstring(arguments[1]) : standIn;
    const std::wstring part = target + L".part";
    const HANDLE file =
        CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 4;
    }
    DWORD written = 0;
    const bool ok =
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
        written == content.size();
    CloseHandle(file);
    if (!ok || !MoveFileExW(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return 5;
    }
    LocalFree(arguments);
    return 0;
}
