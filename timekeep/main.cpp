// The time scheduler: starts the suite's module projects on a timetable.
#include "platform/dll_search.h"
#include "timekeep/gui/scheduler_program.h"

int main(int argc, char* argv[]) {
    // Before Qt loads its plugins: no DLL is ever taken from the current folder.
    quorvane::platform::RestrictDllSearch();
    return quorvane::timekeep::RunScheduler(argc, argv);
}
