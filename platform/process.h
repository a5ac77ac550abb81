#pragma once

#include <memory>
#include <string>
#include <vector>

// Starting another program, as the shell's "open" does: never waited for,
// never watched. Arguments are passed as a vector, so nothing in a path or a
// task line can add an argument or reach a shell.
namespace quorvane::platform {

struct ProgramStart {
    std::string program;                 // full path of the executable
    std::vector<std::string> arguments;  // code page 1251 text, passed as given
    std::string workingDir;
};

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // False when the program could not be started; callers may ignore it.
    virtual bool start(const ProgramStart& request) = 0;
};

std::unique_ptr<ProgramStarter> SystemProgramStarter();

// One argument enclosed in double quotes, always, and escaped so that
// CommandLineToArgvW reads it back unchanged (blanks, embedded quotes,
// trailing backslashes).
std::string QuoteWindowsArgument(const std::string& argument);

}  // namespace quorvane::platform
