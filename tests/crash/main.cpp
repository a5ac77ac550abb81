// crash_drill: kills a program at random moments in its saves and checks
// after every kill that what it keeps on disk is whole.
//
//   crash_drill timekeep|registry|update [--kills N] [--seed S]
//
// Exit 0 when every check held, 1 at the first fault (the message says
// which), 2 for a usage error.
#include "crash/drill.h"

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

int main(int argc, char** argv) {
    using namespace quorvane::drill;
    if (argc < 2) {
        std::cerr << "usage: crash_drill timekeep|registry|update [--kills N] [--seed S]\n";
        return 2;
    }
    const std::string which = argv[1];
    DrillOptions options;
    options.kills = 200;
    options.seed = std::random_device()();
    for (int index = 2; index + 1 < argc; index += 2) {
        const std::string name = argv[index];
        const long value = std::strtol(argv[index + 1], nullptr, 10);
        if (name == "--kills" && value > 0) {
            options.kills = static_cast<int>(value);
        } else if (name == "--seed") {
            options.seed = static_cast<unsigned>(value);
        } else {
            std::cerr << "crash_drill: unknown option " << name << "\n";
            return 2;
        }
    }
    // The seed is printed first so that a failing run can be repeated.
    std::cout << "crash_drill " << which << ": " << options.kills << " kills, seed " << options.seed
              << std::endl;
    try {
        if (which == "timekeep") {
            TimekeepDrill(options);
        } else if (which == "registry") {
            RegistryDrill(options);
        } else if (which == "update") {
            UpdateDrill(options);
        } else {
            std::cerr << "crash_drill: unknown drill " << which << "\n";
            return 2;
        }
    } catch (const std::exception& error) {
        std::cout << "FAILED: " << error.what() << std::endl;
        return 1;
    }
    std::cout << "passed" << std::endl;
    return 0;
}
