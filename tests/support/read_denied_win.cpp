#include "support/read_denied.h"

// Nothing stages a refused read here (see the header).
namespace quorvane::test {

ReadDenied::ReadDenied(std::filesystem::path file) : file_(std::move(file)) {}

ReadDenied::~ReadDenied() = default;

void ReadDenied::release() {}

}  // namespace quorvane::test
