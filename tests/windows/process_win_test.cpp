#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/folders.h"
#include "platform/process.h"
#include "shared/codepage1251.h"
#include "support/test_support.h"

namespace quorvane::platform {
namespace {

namespace fs = std::filesystem;

struct ProbeReport {
    std::string workingDir;              // UTF-8
    std::string parameters;              // UTF-8, the text as passed
    std::vector<std::string> arguments;  // UTF-8
};

// Started programs are never waited for, so the test waits for the probe's
// report file instead.
std::optional<ProbeReport> WaitForReport(const fs::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Under wine the file was once unreadable for a moment after it appeared.
    std::string content;
    for (;;) {
        try {
            if (fs::exists(file)) {
                content = test::ReadBytes(file);
                break;
            }
        } catch (const std::exception&) {
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ProbeReport report;
    std::size_t start = 0;
    std::size_t index = 0;
    for (std::size_t end; (end = content.find('\0', start)) != std::string::npos; start = end + 1) {
        std::string item = content.substr(start, end - start);
        if (index == 0) {
            report.workingDir = std::move(item);
        } else if (index == 1) {
            report.parameters = std::move(item);
        } else {
            report.arguments.push_back(std::move(item));
        }
        ++index;
    }
    return report;
}

// The probe is copied to a folder whose name has blanks and letters outside
// ASCII, as suite folders under "Program Files" or a Russian user name have.
class ProcessWinTest : public testing::Test {
protected:
    void SetUp() override {
        const fs::path programs =
            temp_.path() / ToOsPath("Program Files\\\xCC\xEE\xE4\xF3\xEB\xFC");
        fs::create_directories(programs);
        probe_ = programs / "args probe.exe";
        fs::copy_file(ToOsPath(ProgramDir()) / "args_probe.exe", probe_);
        workDir_ = temp_.path() / ToOsPath("work \xEF\xE0\xEF\xEA\xE0");  // "work папка"
        fs::create_directory(workDir_);
        report_ = temp_.path() / "report file.bin";
    }

    ProgramStart Request(const std::vector<std::string>& arguments) const {
        ProgramStart request;
        request.program = FromOsPath(probe_);
        request.arguments = {FromOsPath(report_)};
        request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
        request.workingDir = FromOsPath(workDir_);
        return request;
    }

    test::TempDir temp_;
    fs::path probe_;
    fs::path workDir_;
    fs::path report_;
};

TEST_F(ProcessWinTest, ArgumentsArriveIntactInTheWorkingFolderGiven) {
    const std::vector<std::string> arguments = {
        "plain",
        "-C:\\Sites\\my site\\a.vsq",
        "",
        "two  blanks",
        "trailing\\",
        "C:\\Program Files\\",
        "\\\\server\\share\\\\",
        "say \"hi\"",
        "\"",
        "back\\\"slash",
        "a\\\\\"b\\\\",
        "x\" \"-evil",
        "tab\there",
        "\xCF\xF0\xEE\xE5\xEA\xF2 \xB9 5",  // "Проект № 5"
    };
    ASSERT_TRUE(SystemProgramStarter()->start(Request(arguments)));

    const auto report = WaitForReport(report_);
    ASSERT_TRUE(report) << "the probe left no report";
    EXPECT_EQ(report->workingDir, Cp1251ToUtf8(FromOsPath(workDir_)));
    ASSERT_EQ(report->arguments.size(), arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        EXPECT_EQ(report->arguments[i], Cp1251ToUtf8(arguments[i])) << "argument " << i;
    }
}

// The modules read the parameter text itself: every item in double quotes,
// blanks or not, and a trailing backslash kept by doubling it before the
// closing quote.
TEST_F(ProcessWinTest, ParameterTextQuotesEveryItem) {
    const struct {
        std::vector<std::string> arguments;
        std::string text;
    } cases[] = {
        {{"-C:\\Sites\\a.vsq", "-email", "-no"}, "\"-C:\\Sites\\a.vsq\" \"-email\" \"-no\""},
        {{"-C:\\My Sites\\", "-no", "-serverget"},
         "\"-C:\\My Sites\\\\\" \"-no\" \"-serverget\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        fs::remove(report_);
        ASSERT_TRUE(SystemProgramStarter()->start(Request(c.arguments)));
        const auto report = WaitForReport(report_);
        ASSERT_TRUE(report) << "the probe left no report";
        EXPECT_EQ(report->parameters,
                  Cp1251ToUtf8("\"" + FromOsPath(report_) + "\" " + c.text));
        ASSERT_EQ(report->arguments.size(), c.arguments.size());
        for (std::size_t i = 0; i < c.arguments.size(); ++i) {
            EXPECT_EQ(report->arguments[i], Cp1251ToUtf8(c.arguments[i])) << "argument " << i;
        }
    }
}

// The shell gives the process back: asked, never waited for, it tells when
// the program has ended and with which code (the probe ends with 2 when it
// has no report file to write).
TEST_F(ProcessWinTest, TheProcessTellsWhenTheProgramEndedAndItsExitCode) {
    ProgramStart withoutReport = Request({});
    withoutReport.arguments.clear();
    const std::pair<ProgramStart, std::uint32_t> cases[] = {{Request({"x"}), 0u},
                                                            {withoutReport, 2u}};
    for (const auto& [request, code] : cases) {
        const StartResult started = SystemProgramStarter()->start(request);
        ASSERT_TRUE(started);
        ASSERT_TRUE(started.process) << "the shell gave no process";
        std::optional<std::uint32_t> ended;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!(ended = started.process->exitCode()) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(ended, code);
    }
}

TEST_F(ProcessWinTest, MissingProgramIsReportedAsNotStarted) {
    ProgramStart request = Request({"x"});
    request.program = FromOsPath(temp_.path() / "no such program.exe");
    EXPECT_FALSE(SystemProgramStarter()->start(request));
}

// The installer and the uninstaller look for these names to wait for the
// programs; they must be there exactly while the program holds its mark.
TEST(RunningMarkTest, TheProgramsMutexesLiveAsLongAsItsMark) {
    const std::wstring name = L"Quorvane.probe-" + std::to_wstring(GetCurrentProcessId());
    const auto held = [&name](const wchar_t* space) {
        const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, (space + name).c_str());
        if (mutex != nullptr) {
            CloseHandle(mutex);
        }
        return mutex != nullptr;
    };
    auto mark = MarkRunning("probe-" + std::to_string(GetCurrentProcessId()));
    EXPECT_TRUE(held(L"Global\\"));
    EXPECT_TRUE(held(L"Local\\"));
    mark.reset();
    EXPECT_FALSE(held(L"Global\\"));
    EXPECT_FALSE(held(L"Local\\"));
}

}  // namespace
}  // namespace quorvane::platform
