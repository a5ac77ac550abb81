#include "dustbane/core/suite_paths.h"

#include <cstdint>
#include <string>
#include <system_error>

#include "dustbane/core/folder_listing.h"
#include "dustbane/core/name_pattern.h"
#include "shared/codepage1251.h"
#include "shared/os_calls.h"

namespace quorvane::dustbane {
namespace fs = std::filesystem;

namespace {

bool IsSeparator(fs::path::value_type c) {
#ifdef _WIN32
    return c == L'\\' || c == L'/';
#else
    return c == '/';
#endif
}

std::optional<fs::path> FindComponent(const fs::path& folder, std::string_view name) {
    const fs::path exact = JoinPath(folder, ToOsPath(name));
    if (IsRealFolder(exact)) {
        return exact;
    }
    // Case-sensitive file systems: look for the same name in another case,
    // and take the first in listing order when there are several.
    std::optional<fs::path> found;
    std::string foundName;
    std::error_code error;
    for (const os::FolderEntry& entry : os::ListFolder(JoinPath(folder, {}), error)) {
        const std::string candidate = FromOsPath(entry.path.filename());
        if (!SameNameIgnoringCase(candidate, name) || !IsRealFolder(entry.path)) {
            continue;
        }
        if (!found || NameLessIgnoringCase(candidate, foundName)) {
            found = JoinPath(folder, entry.path.filename());
            foundName = candidate;
        }
    }
    return found;
}

}  // namespace

std::optional<fs::path> BaseFolder(const fs::path& workingDir) {
    fs::path::string_type text = workingDir.native();
    if (text.empty()) {
        return std::nullopt;
    }
    // Drop the last character first, so a root's own separator ("C:\", "/")
    // never counts as the one that ends the parent.
    text.pop_back();
    std::size_t cut = text.size();
    while (cut > 0 && !IsSeparator(text[cut - 1])) {
        --cut;
    }
    if (cut == 0) {
        return std::nullopt;
    }
    text.resize(cut - 1);
    return fs::path(text);
}

fs::path JoinPath(const fs::path& folder, const fs::path& name) {
    return fs::path(JoinPath(folder.native(), name.native()));
}

OsPath JoinPath(const OsPath& folder, const OsPath& name) {
    OsPath text;
    text.reserve(folder.size() + 1 + name.size());
    text += folder;
    text += fs::path::preferred_separator;
    text += name;
    return text;
}

std::string OsPathText(const OsPath& path) {
    std::string text;
    AppendOsPathText(text, path);
    return text;
}

// Full names are mostly ASCII, which code page 1251 holds as it is; a list
// of many of them is written without a conversion per name.
void AppendOsPathText(std::string& text, const OsPath& path) {
    for (const auto c : path) {
        if (static_cast<std::uint32_t>(c) >= 0x80) {
#ifdef _WIN32
            text += Utf16ToCp1251(std::u16string(path.begin(), path.end()));
#else
            text += Utf8ToCp1251(path);
#endif
            return;
        }
    }
    text.append(path.begin(), path.end());
}

std::optional<fs::path> FindMaskFolder(const fs::path& base, std::string_view maskFolder) {
    fs::path folder = base;
    while (!maskFolder.empty()) {
        const std::size_t slash = maskFolder.find('\\');
        const std::string_view component = maskFolder.substr(0, slash);
        maskFolder =
            slash == std::string_view::npos ? std::string_view() : maskFolder.substr(slash + 1);
        if (component.empty()) {
            continue;
        }
        std::optional<fs::path> next = FindComponent(folder, component);
        if (!next) {
            return std::nullopt;
        }
        folder = std::move(*next);
    }
    return folder;
}

}  // namespace quorvane::dustbane
