#include "platform/process.h"

#include <windows.h>
// after windows.h, which they need
#include <objbase.h>
#include <shellapi.h>

#include "platform/win32_text.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace quorvane::platform {
namespace {

using win32::Wide;

// The process handle the shell gave, kept open so that the program's exit
// code stays readable after it has ended.
class WinProcess final : public StartedProcess {
public:
    explicit WinProcess(HANDLE process) : process_(process) {}
    ~WinProcess() override { CloseHandle(process_); }
    WinProcess(const WinProcess&) = delete;
    WinProcess& operator=(const WinProcess&) = delete;

    std::optional<std::uint32_t> exitCode() override {
        // Asked, never waited for: a zero time-out only looks.
        if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
            return std::nullopt;
        }
        DWORD code = 0;
        if (GetExitCodeProcess(process_, &code) == FALSE) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(code);
    }

private:
    HANDLE process_;
};

class ShellProgramStarter final : public ProgramStarter {
public:
    StartResult start(const ProgramStart& request) override {
        std::string parameters;
        for (std::size_t i = 0; i < request.arguments.size(); ++i) {
            if (i > 0) {
                parameters += ' ';
            }
            parameters += QuoteWindowsArgument(request.arguments[i]);
        }
        const std::wstring file = Wide(request.program);
        const std::wstring wideParameters = Wide(parameters);
        const std::wstring directory = Wide(request.workingDir);

        // The shell may hand the start to an extension that needs COM; a
        // thread that already has it (the GUI thread) keeps its own.
        const HRESULT com =
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof(info);
        // No error box: a start that fails is the caller's to report or not.
        // NOASYNC: the start is complete when the call returns, even when
        // the calling thread ends right after. NOCLOSEPROCESS: the process
        // handle comes back, to learn when the program ends.
        info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC | SEE_MASK_NOCLOSEPROCESS;
        info.lpVerb = L"open";
        info.lpFile = file.c_str();
        info.lpParameters = wideParameters.empty() ? nullptr : wideParameters.c_str();
        info.lpDirectory = directory.empty() ? nullptr : directory.c_str();
        info.nShow = SW_SHOWNORMAL;
        const bool started = ShellExecuteExW(&info) != FALSE;

        if (SUCCEEDED(com)) {
            CoUninitialize();
        }
        StartResult result;
        result.started = started;
        // No handle when the shell handed the start to a program already
        // running; such a start is judged by the module's flag alone.
        if (started && info.hProcess != nullptr) {
            result.process = std::make_unique<WinProcess>(info.hProcess);
        }
        return result;
    }
};

}  // namespace

std::unique_ptr<ProgramStarter> SystemProgramStarter() {
    return std::make_unique<ShellProgramStarter>();
}

}  // namespace quorvane::platform
