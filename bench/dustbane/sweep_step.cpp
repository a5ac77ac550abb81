// The cleaner's sweep or preview as its window runs them, without the
// window: one step per process, for timing whole processes from outside,
// on Windows or under wine too (wine_vs_del.sh times it there against the
// system's own `del`).
//
// Usage: dustbane_sweep_step tree SUITE [files=10000]
//        dustbane_sweep_step sweep|preview SUITE
// "tree" makes a fresh tree at SUITE (the layout of dustbane_sweep_bench);
// "sweep" and "preview" run from SUITE's cleaner folder, as the cleaner
// does from its own, and print what they found and the seconds the step
// itself took, so a whole-process time can be told from the program's start.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "bench_tree.h"
#include "dustbane/core/sweep.h"

namespace fs = std::filesystem;
using quorvane::dustbane::Sweep;
using quorvane::dustbane::SweepResult;

namespace {

struct QuietView : quorvane::dustbane::SweepView {
    void ShowCounts(std::uint64_t, std::uint64_t) override {}
    void ShowGauge(int) override {}
    void ProcessEvents() override {}
};

int Usage() {
    std::fprintf(stderr,
                 "usage: dustbane_sweep_step tree SUITE [files=10000]\n"
                 "       dustbane_sweep_step sweep|preview SUITE\n");
    return 2;
}

int RunSweep(const fs::path& suite, bool preview) {
    fs::current_path(suite / "dustbane");
    QuietView view;
    Sweep sweep(fs::current_path(), view);
    const auto start = std::chrono::steady_clock::now();
    SweepResult result = SweepResult::Stopped;
    if (preview) {
        // The window takes the sorted lists at the end of a preview too.
        if ((result = sweep.Preview()) == SweepResult::Finished) {
            sweep.TakePreview();
        }
    } else {
        result = sweep.Run();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%s: %.3f s in the process, %llu files found, %llu left, %llu unreadable folders\n",
                preview ? "preview" : "sweep", took.count(),
                static_cast<unsigned long long>(sweep.FileCount()),
                static_cast<unsigned long long>(sweep.LeftCount()),
                static_cast<unsigned long long>(sweep.UnreadableFolders()));
    return result == SweepResult::Finished ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        return Usage();
    }
    const std::string step = argv[1];
    const fs::path suite = fs::absolute(argv[2]);
    try {
        if (step == "tree") {
            quorvane::dustbane::bench::MakeTree(suite, argc > 3 ? std::atoi(argv[3]) : 10000);
            return 0;
        }
        if (step == "sweep" || step == "preview") {
            return RunSweep(suite, step == "preview");
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", step.c_str(), error.what());
        return 1;
    }
    return Usage();
}
