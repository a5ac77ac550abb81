// suitereg: the registry store from the command line, for scripts and for
// stand-ins of the suite's modules.
//
//   suitereg get    HKCU|HKLM <key> <name>          prints the value; exit 1 if missing
//   suitereg set    HKCU|HKLM <key> <name> <value>  creates the key if needed
//   suitereg delete HKCU|HKLM <key> <name>          exit 1 if missing
//
// Arguments and output are in the terminal's UTF-8; the store holds code
// page 1251. Exit 2 is a usage error, 3 a store that cannot be used.
#include "platform/registry.h"
#include "shared/codepage1251.h"

#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

using quorvane::platform::Hive;

constexpr int kMissing = 1;
constexpr int kUsage = 2;
constexpr int kStoreError = 3;

int Usage(const std::string& problem) {
    std::cerr << "suitereg: " << problem << "\n"
              << "usage: suitereg get|delete HKCU|HKLM <key> <name>\n"
              << "       suitereg set HKCU|HKLM <key> <name> <value>\n";
    return kUsage;
}

std::optional<Hive> ParseHive(std::string_view text) {
    if (text == "HKCU" || text == "HKEY_CURRENT_USER") {
        return Hive::CurrentUser;
    }
    if (text == "HKLM" || text == "HKEY_LOCAL_MACHINE") {
        return Hive::LocalMachine;
    }
    return std::nullopt;
}

int Run(int argc, char** argv) {
    if (argc < 2) {
        return Usage("no command given");
    }
    const std::string_view command = argv[1];
    const int expected = command == "set" ? 6 : 5;
    if (command != "get" && command != "set" && command != "delete") {
        return Usage("unknown command \"" + std::string(command) + "\"");
    }
    if (argc != expected) {
        return Usage("\"" + std::string(command) + "\" takes " + std::to_string(expected - 2) +
                     " arguments");
    }
    const std::optional<Hive> hive = ParseHive(argv[2]);
    if (!hive) {
        return Usage("unknown hive \"" + std::string(argv[2]) + "\" (HKCU or HKLM)");
    }
    const std::string key = quorvane::Utf8ToCp1251(argv[3]);
    const std::string name = quorvane::Utf8ToCp1251(argv[4]);

    const auto registry = quorvane::platform::OpenSystemRegistry();
    if (command == "get") {
        const std::optional<std::string> value = registry->readString(*hive, key, name);
        if (!value) {
            return kMissing;
        }
        std::cout << quorvane::Cp1251ToUtf8(*value) << '\n';
        return 0;
    }
    if (command == "set") {
        registry->createKey(*hive, key);
        registry->writeString(*hive, key, name, quorvane::Utf8ToCp1251(argv[5]));
        return 0;
    }
    return registry->deleteValue(*hive, key, name) ? 0 : kMissing;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "suitereg: " << error.what() << '\n';
        return kStoreError;
    }
}
