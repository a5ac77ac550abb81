#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Starting another program, as the shell's "open" does: never waited for,
// never stopped. Arguments are passed as a vector, so nothing in a path or a
// task line can add an argument or reach a shell.
namespace quorvane::platform {

struct ProgramStart {
    std::string program;                 // full path of the executable
    std::vector<std::string> arguments;  // code page 1251 text, passed as given
    std::string workingDir;
};

// A started program, as far as the system lets us follow it: it can only be
// asked whether it has ended, which never blocks.
class StartedProcess {
public:
    virtual ~StartedProcess() = default;
    // nullopt while the program runs; its exit code once it has ended. On
    // POSIX a program ended by a signal reads as 128 + the signal, as in a
    // shell.
    virtual std::optional<std::uint32_t> exitCode() = 0;
    // Once it has ended: the signal that ended it (POSIX), 0 when it exited
    // by itself. Windows has no signals.
    virtual int endingSignal() { return 0; }
};

struct StartResult {
    bool started = false;
    // What the system gives to learn when the program ends; none where it
    // gives nothing (the shell handed the start to a running program).
    std::unique_ptr<StartedProcess> process;

    explicit operator bool() const { return started; }
};

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // started is false when the program could not be started; callers may
    // ignore it.
    virtual StartResult start(const ProgramStart& request) = 0;
};

// On POSIX the started program is our child until it has ended and been
// reaped: that happens whenever a StartedProcess is asked, and at every
// later start, so a child whose process object was dropped is reaped then.
std::unique_ptr<ProgramStarter> SystemProgramStarter();

// Whether this program runs with an administrator's full token, as when it
// was started "as administrator" under UAC. Windows does not virtualize such
// a program, nor the programs it starts. Never on POSIX.
bool RunsElevated();

// What a process's token says of its elevation (Windows' elevation type),
// or that it could not be asked.
enum class TokenElevation { NoAnswer, Default, Full, Limited };
// The judgement RunsElevated makes of its token's answer. Only a full token,
// the elevated half of an administrator's pair, runs apart from the user's
// other runs; a default token (UAC off, the built-in Administrator) is how
// every run of that user goes, and an unanswered token counts as not
// elevated, as a program without rights to ask is none.
bool RunsElevated(TokenElevation answer);

// Starts programs with the rights of the user's desktop, unelevated, through
// the desktop shell's own start; none where no desktop shell answers (then
// the caller keeps its own starter). The shell gives no process back, so a
// program started this way is judged by what it leaves. POSIX has none.
std::unique_ptr<ProgramStarter> UnelevatedProgramStarter();

// Held for a program's whole life so that the installer and the uninstaller
// can tell that it runs and wait for it, never leaving old and new DLLs
// mixed: on Windows a mutex named "Quorvane.<program>" in the machine's
// namespace (seen from every session) and in the session's own (where a
// user's other session holds the first). Nothing on POSIX.
class RunningMark {
public:
    virtual ~RunningMark() = default;
};
std::unique_ptr<RunningMark> MarkRunning(const std::string& program);

// One argument enclosed in double quotes, always, and escaped so that
// CommandLineToArgvW reads it back unchanged (blanks, embedded quotes,
// trailing backslashes).
std::string QuoteWindowsArgument(const std::string& argument);

}  // namespace quorvane::platform
