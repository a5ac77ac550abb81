#include "support/write_denied.h"

// Nothing stages a refused write here (see the header).
namespace quorvane::test {

WriteDenied::WriteDenied(std::filesystem::path folder) : folder_(std::move(folder)) {}

WriteDenied::~WriteDenied() = default;

void WriteDenied::release() {}

}  // namespace quorvane::test
