#include "support/denied.h"

// Nothing stages a refusal here (see the header).
namespace quorvane::test {

ReadDenied::ReadDenied(std::filesystem::path file) : file_(std::move(file)) {}

ReadDenied::~ReadDenied() = default;

void ReadDenied::release() {}

WriteDenied::WriteDenied(std::filesystem::path folder) : folder_(std::move(folder)) {}

WriteDenied::~WriteDenied() = default;

void WriteDenied::release() {}

}  // namespace quorvane::test
