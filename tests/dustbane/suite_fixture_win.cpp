/*
 * Makes and removes the too-long folder chain through extended-length full paths, which grow by
 * one name per level. The destructor clears each chain from its first link down, before TempDir is
 * destroyed and removes what plain paths reach.
 */
#include "suite_fixture.h"

#include <windows.h>

#include <stdexcept>

namespace quorvane::test {
namespace {

constexpr const wchar_t* kDeepLink = L"deep";

// Beyond MAX_PATH only the \\?\ form of a full path reaches.
std::wstring Extended(const std::filesystem::path& path) {
    // Windows takes a path with this prefix literally, so it must already be absolute and use
    // backslashes only.
    return L"\\\\?\\" + std::filesystem::absolute(path).make_preferred().native();
}

// Removes the folder with all it holds (extended-length path).
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW item;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &item);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = item.cFileName;
            // Following "." would list the same folder again without end, and ".." would climb out
            // of it.
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring path = folder + L"\\" + name;
            if ((item.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveTree(path);
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &item));
        // Closed before the removal below, as an open search handle can keep the folder in place.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

SuiteFixture::~SuiteFixture() {
    // TempDir cannot remove what no plain path reaches.
    for (const std::filesystem::path& folder : deepChains_) {
        RemoveTree(Extended(folder) + L"\\" + kDeepLink);
    }
}

void SuiteFixture::AddTooDeepChain(const std::string& relative) {
    const std::filesystem::path start = AddFolder(relative);
    deepChains_.push_back(start);
    const std::wstring name(200, L'd');
    // Measured without the prefix, since the limit concerns the plain path.
    std::size_t length = std::filesystem::absolute(start).native().size();
    std::wstring folder = Extended(start);
    const wchar_t* next = kDeepLink;
    // With MAX_PATH 260, a start of 60 characters grows to 65, 266 and 467, which passes 460 and
    // ends the loop; the last folder's parent is then beyond the limit too.
    while (length <= MAX_PATH + name.size()) {
        folder += L"\\";
        folder += next;
        if (!CreateDirectoryW(folder.c_str(), nullptr)) {
            throw std::runtime_error("cannot make a too-deep folder chain");
        }
        length += 1 + std::wcslen(next);
        next = name.c_str();
    }
    const HANDLE file = CreateFileW((folder + L"\\x.tmp").c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot make the file at the end of a too-deep folder chain");
    }
    CloseHandle(file);
}

}  // namespace quorvane::test
