#include "platform/process.h"

#include <windows.h>
// after windows.h, which they need
#include <exdisp.h>
#include <objbase.h>
#include <oleauto.h>
#include <servprov.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include "platform/win32_text.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::platform {
namespace {

using win32::Wide;

std::string Parameters(const ProgramStart& request) {
    std::string parameters;
    for (std::size_t i = 0; i < request.arguments.size(); ++i) {
        if (i > 0) {
            parameters += ' ';
        }
        parameters += QuoteWindowsArgument(request.arguments[i]);
    }
    return parameters;
}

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
        const std::string parameters = Parameters(request);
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

// Releases a COM interface when it goes.
template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_ != nullptr) {
            p_->Release();
        }
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    Interface* operator->() const { return p_; }
    Interface** out() { return &p_; }
    void** outVoid() { return reinterpret_cast<void**>(&p_); }
    explicit operator bool() const { return p_ != nullptr; }

private:
    Interface* p_ = nullptr;
};

// A BSTR for one call.
class Bstr {
public:
    explicit Bstr(const std::wstring& text) : text_(SysAllocString(text.c_str())) {}
    ~Bstr() { SysFreeString(text_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return text_; }

private:
    BSTR text_;
};

VARIANT TextVariant(BSTR text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = text;
    return value;
}

// The desktop shell's automation object: the Explorer that draws the
// desktop runs with the user's own, unelevated token, and what it starts
// gets that token too.
bool DesktopShell(ComPtr<IShellDispatch2>& shell) {
    ComPtr<IShellWindows> windows;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                windows.outVoid()))) {
        return false;
    }
    VARIANT none;
    VariantInit(&none);
    long window = 0;
    ComPtr<IDispatch> desktop;
    if (windows->FindWindowSW(&none, &none, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH,
                              desktop.out()) != S_OK ||
        !desktop) {
        return false;
    }
    ComPtr<IServiceProvider> services;
    ComPtr<IShellBrowser> browser;
    ComPtr<IShellView> view;
    ComPtr<IDispatch> background;
    ComPtr<IShellFolderViewDual> folderView;
    ComPtr<IDispatch> application;
    return SUCCEEDED(desktop->QueryInterface(IID_IServiceProvider, services.outVoid())) &&
           SUCCEEDED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser,
                                            browser.outVoid())) &&
           SUCCEEDED(browser->QueryActiveShellView(view.out())) &&
           SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.outVoid())) &&
           SUCCEEDED(background->QueryInterface(IID_IShellFolderViewDual, folderView.outVoid())) &&
           SUCCEEDED(folderView->get_Application(application.out())) &&
           SUCCEEDED(application->QueryInterface(IID_IShellDispatch2, shell.outVoid()));
}

class MutexMark final : public RunningMark {
public:
    explicit MutexMark(const std::wstring& name) {
        for (const wchar_t* space : {L"Global\\", L"Local\\"}) {
            // One another user's program made first cannot be opened here;
            // the other namespace still shows this one.
            if (const HANDLE mutex = CreateMutexW(nullptr, FALSE, (space + name).c_str())) {
                held_.push_back(mutex);
            }
        }
    }
    ~MutexMark() override {
        for (const HANDLE mutex : held_) {
            CloseHandle(mutex);
        }
    }
    MutexMark(const MutexMark&) = delete;
    MutexMark& operator=(const MutexMark&) = delete;

private:
    std::vector<HANDLE> held_;
};

class DesktopShellStarter final : public ProgramStarter {
public:
    StartResult start(const ProgramStart& request) override {
        const HRESULT com =
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        bool started = false;
        {
            ComPtr<IShellDispatch2> shell;
            if (DesktopShell(shell)) {
                const Bstr file(Wide(request.program));
                const Bstr parameters(Wide(Parameters(request)));
                const Bstr directory(Wide(request.workingDir));
                const Bstr verb(L"open");
                VARIANT show;
                VariantInit(&show);
                show.vt = VT_I4;
                show.lVal = SW_SHOWNORMAL;
                started = SUCCEEDED(shell->ShellExecute(file.get(), TextVariant(parameters.get()),
                                                        TextVariant(directory.get()),
                                                        TextVariant(verb.get()), show));
            }
        }
        if (SUCCEEDED(com)) {
            CoUninitialize();
        }
        StartResult result;
        result.started = started;
        return result;
    }
};

}  // namespace

std::unique_ptr<ProgramStarter> SystemProgramStarter() {
    return std::make_unique<ShellProgramStarter>();
}

bool RunsElevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return RunsElevated(TokenElevation::NoAnswer);
    }
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    DWORD size = 0;
    const bool answered =
        GetTokenInformation(token, TokenElevationType, &type, sizeof type, &size) != FALSE;
    CloseHandle(token);
    if (!answered) {
        return RunsElevated(TokenElevation::NoAnswer);
    }
    switch (type) {
        case TokenElevationTypeFull:
            return RunsElevated(TokenElevation::Full);
        case TokenElevationTypeLimited:
            return RunsElevated(TokenElevation::Limited);
        default:
            return RunsElevated(TokenElevation::Default);
    }
}

std::unique_ptr<RunningMark> MarkRunning(const std::string& program) {
    return std::make_unique<MutexMark>(L"Quorvane." + Wide(program));
}

std::unique_ptr<ProgramStarter> UnelevatedProgramStarter() {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    bool found = false;
    {
        ComPtr<IShellDispatch2> shell;
        found = DesktopShell(shell);
    }
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    if (!found) {
        return nullptr;
    }
    return std::make_unique<DesktopShellStarter>();
}

}  // namespace quorvane::platform
