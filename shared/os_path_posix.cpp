#include "shared/codepage1251.h"

// POSIX file names are UTF-8 bytes.
namespace quorvane {

std::filesystem::path ToOsPath(std::string_view path) {
    return std::filesystem::path(Cp1251ToUtf8(path));
}

std::string FromOsPath(const std::filesystem::path& path) {
    return Utf8ToCp1251(path.native());
}

}  // namespace quorvane
