#include "shared/suite_setting.h"

#include <cstdlib>

namespace quorvane {

// The variables stand in for the registry values here.
std::string SuiteSetting(const char* variable, const char* builtInDefault) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? std::string(value) : std::string(builtInDefault);
}

std::string MachineSetting(const char* variable, const char*, const char* builtInDefault) {
    return SuiteSetting(variable, builtInDefault);
}

}  // namespace quorvane
