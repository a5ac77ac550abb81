#include "support/read_denied.h"

// Nothing stages a refused read here (see the header).
namespace quorvane::test {

ReadDenied::ReadDenied(std::filesystem::path file) : file_(std::move(file)) {}

ReadDenied::~ReadDenied() = default;

void ReadDenied::release() {}

RemoveDenied::RemoveDenied(std::filesystem::path folder) : folder_(std::move(folder)) {}

RemoveDenied::~RemoveDenied() = default;

void RemoveDenied::release() {}

}  // namespace quorvane::test
