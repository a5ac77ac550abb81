// Times the cleaner's preview and sweep, each from a click until the window
// is idle, against `find <mask folders> -mindepth 1 -delete` on an identical
// tree, and records the longest time the window's event loop was held (the
// largest gap between ticks of a 10 ms timer). Beside the wall times it gives
// the processor time each took (the process's own for the preview and the
// sweep, find's for find), which a busy machine disturbs far less.
//
// Usage: dustbane_sweep_bench [files=100000] [rounds=3] [folder]
// The trees go to a folder "quorvane-dustbane-bench" made in the given folder
// (default: the temporary folder; a tmpfs such as /dev/shm takes the disk
// out of the figures) and removed again at the end.
//
// For timing whole processes from outside (/usr/bin/time, or any tool that
// compares two commands), one step per process:
//   dustbane_sweep_bench tree|preview|sweep|find FOLDER [files=100000]
// makes a fresh tree in FOLDER and then previews it, sweeps it or runs find
// on it, and removes what is left. "tree" only makes the tree, each time in
// a folder of its own that it leaves (remove FOLDER afterwards), so its
// figure is the making alone: the difference from it is the step's own cost.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "bench_tree.h"
#include "dustbane/gui/main_form.h"
#include "gui_common/user_dialogs.h"

namespace fs = std::filesystem;
using quorvane::dustbane::bench::MakeTree;
using quorvane::dustbane::bench::MaskFolders;
using Clock = std::chrono::steady_clock;

namespace {

// Errors go to the terminal; a modal box would hold the run.
class PrintedDialogs : public quorvane::gui::UserDialogs {
public:
    void showMessage(QWidget*, const QString& text) override { Print(text); }
    void showError(QWidget*, const QString& text) override { Print(text); }
    QString openFile(QWidget*, const QString&, const QStringList&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&) override { return {}; }
    // The bench measures sweeps: the question before the deletes says yes.
    quorvane::gui::Answer ask(QWidget*, const quorvane::gui::Question&) override {
        return {true, false};
    }

private:
    static void Print(const QString& text) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The gaps between ticks of a 10 ms timer: how long the event loop was held.
class TickGaps {
public:
    TickGaps() {
        ticker_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker_, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        start_ = last_ = Clock::now();
        ticker_.start(10);
    }
    void Stop() {
        Tick();
        ticker_.stop();
    }
    double LongestMs() const { return std::chrono::duration<double, std::milli>(longest_).count(); }
    // When the longest gap ended, in seconds from Start.
    double LongestEndedAt() const { return Seconds(longestEnd_ - start_); }

private:
    void Tick() {
        const Clock::time_point now = Clock::now();
        if (now - last_ > longest_) {
            longest_ = now - last_;
            longestEnd_ = now;
        }
        last_ = now;
    }

    QTimer ticker_;
    Clock::time_point start_, last_, longestEnd_;
    Clock::duration longest_{};
};

// The same timer with nothing else to do: what the machine itself adds.
double IdleGapMs(int milliseconds) {
    TickGaps gaps;
    gaps.Start();
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    gaps.Stop();
    return gaps.LongestMs();
}

// User and system seconds so far, of this process, its ended children or
// the calling thread.
double CpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct SweepFigures {
    double seconds = 0;
    double cpuSeconds = 0;
    double windowCpuSeconds = 0;  // of the window's thread alone
    double longestGapMs = 0;
    double longestGapAt = 0;
    QString files;
};

// A click on Preview or Start; returns when the window is idle again.
SweepFigures TimeClick(const fs::path& suite, bool preview) {
    fs::current_path(suite / "dustbane");
    PrintedDialogs dialogs;
    quorvane::dustbane::TMainForm form(dialogs);
    form.show();
    QCoreApplication::processEvents();

    TickGaps gaps;
    gaps.Start();
    const double cpu = CpuSeconds(RUSAGE_SELF);
    const double windowCpu = CpuSeconds(RUSAGE_THREAD);
    const Clock::time_point start = Clock::now();
    (preview ? form.PreviewBtn : form.StartBtn)->click();
    const Clock::time_point end = Clock::now();
    const double cpuEnd = CpuSeconds(RUSAGE_SELF);
    const double windowCpuEnd = CpuSeconds(RUSAGE_THREAD);
    gaps.Stop();
    return {Seconds(end - start),
            cpuEnd - cpu,
            windowCpuEnd - windowCpu,
            gaps.LongestMs(),
            gaps.LongestEndedAt(),
            form.FilesLb->text()};
}

SweepFigures TimeFind(const fs::path& suite) {
    std::string command = "find";
    for (const fs::path& folder : MaskFolders(suite)) {
        command += " '" + folder.string() + "'";
    }
    command += " -mindepth 1 -delete";
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "find failed\n");
        std::exit(1);
    }
    SweepFigures figures;
    figures.seconds = Seconds(Clock::now() - start);
    figures.cpuSeconds = CpuSeconds(RUSAGE_CHILDREN) - cpu;
    return figures;
}

// One step in a process of its own, for timing from outside.
int RunStep(const std::string& step, const fs::path& folder, int files) {
    if (step != "tree" && step != "preview" && step != "sweep" && step != "find") {
        std::fprintf(stderr, "unknown step %s\n", step.c_str());
        return 2;
    }
    const fs::path suite = step == "tree"
                               ? folder / ("quorvane-dustbane-tree-" + std::to_string(::getpid()))
                               : folder / "quorvane-dustbane-step";
    // Every step shows the window first, so all of them share the program's
    // start-up (the window system, fonts) and differ only in their step.
    PrintedDialogs dialogs;
    quorvane::dustbane::TMainForm startUp(dialogs);
    startUp.show();
    QCoreApplication::processEvents();
    MakeTree(suite, files);
    if (step == "tree") {
        return 0;
    }
    if (step == "preview" || step == "sweep") {
        const SweepFigures figures = TimeClick(suite, step == "preview");
        std::printf("%s: %.3f s, %s files, longest event-loop gap %.1f ms\n", step.c_str(),
                    figures.seconds, figures.files.toUtf8().constData(), figures.longestGapMs);
    } else {
        std::printf("find: %.3f s\n", TimeFind(suite).seconds);
    }
    fs::current_path(suite.parent_path());
    fs::remove_all(suite);
    return 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc > 2 && !std::isdigit(static_cast<unsigned char>(argv[1][0]))) {
        return RunStep(argv[1], argv[2], argc > 3 ? std::atoi(argv[3]) : 100000);
    }
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const fs::path work =
        (argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path()) / "quorvane-dustbane-bench";
    fs::create_directories(work);

    std::vector<double> previewTimes, sweepTimes, findTimes;
    std::vector<double> previewCpu, sweepCpu, findCpu;
    double longestGap = 0;
    for (int round = 0; round < rounds; ++round) {
        // Both trees made and written out before either is timed; the order
        // of the two runs alternates so neither always gets the quieter disk.
        const fs::path sweepSuite = work / "sweep";
        const fs::path findSuite = work / "find";
        fs::current_path(work);
        MakeTree(sweepSuite, files);
        MakeTree(findSuite, files);
        ::sync();
        // The preview walks the tree the sweep then deletes.
        SweepFigures preview, sweep, find;
        if (round % 2 == 0) {
            preview = TimeClick(sweepSuite, true);
            sweep = TimeClick(sweepSuite, false);
            find = TimeFind(findSuite);
        } else {
            find = TimeFind(findSuite);
            preview = TimeClick(sweepSuite, true);
            sweep = TimeClick(sweepSuite, false);
        }
        fs::current_path(work);
        const double idleGap = IdleGapMs(2000);
        std::printf(
            "round %d: preview %.3f s (cpu %.3f s, longest gap %.1f ms ending %.2f s in), "
            "sweep %.3f s (cpu %.3f s, of it the window's thread %.3f s, %s files found, longest "
            "event-loop gap %.1f ms ending %.2f s in), find %.3f s (cpu %.3f s); an idle 10 ms "
            "timer's longest gap %.1f ms\n",
            round + 1, preview.seconds, preview.cpuSeconds, preview.longestGapMs,
            preview.longestGapAt, sweep.seconds, sweep.cpuSeconds, sweep.windowCpuSeconds,
            sweep.files.toUtf8().constData(), sweep.longestGapMs, sweep.longestGapAt, find.seconds,
            find.cpuSeconds, idleGap);
        std::fflush(stdout);
        previewTimes.push_back(preview.seconds);
        sweepTimes.push_back(sweep.seconds);
        findTimes.push_back(find.seconds);
        previewCpu.push_back(preview.cpuSeconds);
        sweepCpu.push_back(sweep.cpuSeconds);
        findCpu.push_back(find.cpuSeconds);
        longestGap = std::max({longestGap, sweep.longestGapMs, preview.longestGapMs});
    }
    fs::remove_all(work);

    const double sweep = Median(sweepTimes);
    const double find = Median(findTimes);
    std::printf(
        "median: preview %.3f s, sweep %.3f s, find %.3f s, sweep/find %.2f (target <= 1.2); "
        "processor time: preview %.3f s, sweep %.3f s, find %.3f s, sweep/find %.2f; "
        "longest event-loop gap %.1f ms (target <= 16)\n",
        Median(previewTimes), sweep, find, sweep / find, Median(previewCpu), Median(sweepCpu),
        Median(findCpu), Median(sweepCpu) / Median(findCpu), longestGap);
    return 0;
}
