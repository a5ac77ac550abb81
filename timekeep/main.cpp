// The time scheduler: starts the suite's module projects on a timetable.
#include "timekeep/gui/scheduler_program.h"

int main(int argc, char* argv[]) {
    return quorvane::timekeep::RunScheduler(argc, argv);
}
