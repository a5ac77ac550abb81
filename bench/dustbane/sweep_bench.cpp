// Times the cleaner's sweep, from a click on Start until the window is idle,
// against `find <mask folders> -mindepth 1 -delete` on an identical tree, and
// records the longest time the window's event loop was held (the largest gap
// between ticks of a 10 ms timer during the sweep).
//
// Usage: dustbane_sweep_bench [files=100000] [rounds=3] [folder]
// The trees go to a folder "quorvane-dustbane-bench" made in the given folder
// (default: the temporary folder; a tmpfs such as /dev/shm takes the disk
// out of the figures) and removed again at the end.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "dustbane/core/masks.h"
#include "dustbane/gui/main_form.h"
#include "gui_common/user_dialogs.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Errors go to the terminal; a modal box would hold the run.
class PrintedDialogs : public quorvane::gui::UserDialogs {
public:
    void showMessage(QWidget*, const QString& text) override { Print(text); }
    void showError(QWidget*, const QString& text) override { Print(text); }
    QString openFile(QWidget*, const QString&, const QStringList&) override { return {}; }
    QString chooseFolder(QWidget*, const QString&) override { return {}; }

private:
    static void Print(const QString& text) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The mask folders that take every name ("tempxls\*.*" and the like), in
// lower case as the modules create them; find empties exactly these.
std::vector<fs::path> MaskFolders(const fs::path& suite) {
    std::vector<fs::path> folders;
    for (std::string_view mask : quorvane::dustbane::CleanupMasks()) {
        const auto parts = quorvane::dustbane::SplitMask(mask);
        if (parts.pattern != "*.*") {
            continue;
        }
        std::string folder = parts.folder;
        std::replace(folder.begin(), folder.end(), '\\', '/');
        std::transform(folder.begin(), folder.end(), folder.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        folders.push_back(suite / folder);
    }
    return folders;
}

std::string Numbered(const char* prefix, int number, const char* suffix = "") {
    char name[64];
    std::snprintf(name, sizeof name, "%s%d%s", prefix, number, suffix);
    return name;
}

// files spread evenly over the mask folders, two levels of sub-folders deep.
void MakeTree(const fs::path& suite, int files) {
    fs::remove_all(suite);
    fs::create_directories(suite / "dustbane");
    const std::vector<fs::path> folders = MaskFolders(suite);
    const std::string content(512, 'x');
    for (int i = 0; i < files; ++i) {
        const fs::path& mask = folders[i % folders.size()];
        const int n = i / static_cast<int>(folders.size());
        const fs::path dir = mask / Numbered("d", n % 8) / Numbered("s", (n / 8) % 6);
        if (n < 48) {
            fs::create_directories(dir);
        }
        std::ofstream(dir / Numbered("file", i, ".tmp"), std::ios::binary) << content;
    }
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

struct SweepFigures {
    double seconds = 0;
    double longestGapMs = 0;
    double longestGapAt = 0;
    QString files;
};

SweepFigures TimeSweep(const fs::path& suite) {
    fs::current_path(suite / "dustbane");
    PrintedDialogs dialogs;
    quorvane::dustbane::TMainForm form(dialogs);
    form.show();
    QCoreApplication::processEvents();

    TickGaps gaps;
    gaps.Start();
    const Clock::time_point start = Clock::now();
    form.StartBtn->click();  // returns when the sweep has, with the window idle
    const Clock::time_point end = Clock::now();
    gaps.Stop();
    return {Seconds(end - start), gaps.LongestMs(), gaps.LongestEndedAt(), form.FilesLb->text()};
}

double TimeFind(const fs::path& suite) {
    std::string command = "find";
    for (const fs::path& folder : MaskFolders(suite)) {
        command += " '" + folder.string() + "'";
    }
    command += " -mindepth 1 -delete";
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "find failed\n");
        std::exit(1);
    }
    return Seconds(Clock::now() - start);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const fs::path work =
        (argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path()) / "quorvane-dustbane-bench";
    fs::create_directories(work);

    std::vector<double> sweepTimes;
    std::vector<double> findTimes;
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
        SweepFigures sweep;
        double find = 0;
        if (round % 2 == 0) {
            sweep = TimeSweep(sweepSuite);
            find = TimeFind(findSuite);
        } else {
            find = TimeFind(findSuite);
            sweep = TimeSweep(sweepSuite);
        }
        fs::current_path(work);
        const double idleGap = IdleGapMs(2000);
        std::printf(
            "round %d: sweep %.3f s (%s files found, longest event-loop gap %.1f ms ending %.2f s "
            "in), find %.3f s; an idle 10 ms timer's longest gap %.1f ms\n",
            round + 1, sweep.seconds, sweep.files.toUtf8().constData(), sweep.longestGapMs,
            sweep.longestGapAt, find, idleGap);
        std::fflush(stdout);
        sweepTimes.push_back(sweep.seconds);
        findTimes.push_back(find);
        longestGap = std::max(longestGap, sweep.longestGapMs);
    }
    fs::remove_all(work);

    const double sweep = Median(sweepTimes);
    const double find = Median(findTimes);
    std::printf(
        "median: sweep %.3f s, find %.3f s, ratio %.2f (target <= 1.5); "
        "longest event-loop gap %.1f ms (target <= 100)\n",
        sweep, find, sweep / find, longestGap);
    return 0;
}
