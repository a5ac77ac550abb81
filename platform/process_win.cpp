#include "platform/process.h"

#include <windows.h>
// after windows.h, which they need
#include <objbase.h>
#include <shellapi.h>

#include "platform/win32_text.h"

namespace quorvane::platform {
namespace {

using win32::Wide;

class ShellProgramStarter final : public ProgramStarter {
public:
    bool start(const ProgramStart& request) override {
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
        // the calling thread ends right after.
        info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
        info.lpVerb = L"open";
        info.lpFile = file.c_str();
        info.lpParameters = wideParameters.empty() ? nullptr : wideParameters.c_str();
        info.lpDirectory = directory.empty() ? nullptr : directory.c_str();
        info.nShow = SW_SHOWNORMAL;
        const bool started = ShellExecuteExW(&info) != FALSE;

        if (SUCCEEDED(com)) {
            CoUninitialize();
        }
        return started;
    }
};

}  // namespace

std::unique_ptr<ProgramStarter> SystemProgramStarter() {
    return std::make_unique<ShellProgramStarter>();
}

}  // namespace quorvane::platform
