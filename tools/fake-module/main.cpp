// fake-module "-<project path>" "-email"|"-no" "-serversend"|"-serverget"|"-no"
#include "platform/folders.h"
#include "platform/registry.h"
#include "shared/codepage1251.h"
#include "tools/fake-module/fake_module.h"

#include <exception>
#include <filesystem>
#include <iostream>

// Returns 2 for arguments ParseJob refuses, 1 when the run throws, and otherwise the code from
// Run.
int main(int argc, char** argv) {
    using namespace quorvane;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.push_back(FromOsPath(std::filesystem::path(argv[i])));
    }
    // Only the last part of the path counts, so one binary copied under several names can stand in
    // for different modules.
    const std::string name = FromOsPath(std::filesystem::path(argv[0]).filename());
    const auto job = fakemodule::ParseJob(name, args);
    if (!job) {
        std::cerr << "usage: vostrel|pandrik|hollumbe|ziffrane \"-<project>\" \"-email\"|\"-no\" "
                     "\"-serversend\"|\"-serverget\"|\"-no\"\n"
                     "(the program's own name chooses its done flag)\n";
        return 2;
    }
    try {
        // Opened only once the arguments are accepted, so a usage error leaves the registry alone;
        // inside the try, so a failure to open it is printed and ends with 1.
        const auto registry = platform::OpenSystemRegistry();
        // A whole 32-bit code, as a crashed Windows program's 0xC0000005.
        return static_cast<int>(fakemodule::Run(
            *job, fakemodule::OptionsFromEnvironment(platform::CurrentDir()), *registry));
    } catch (const std::exception& error) {
        std::cerr << name << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
