#include "shared/atomic_file.h"

#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "shared/os_calls.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <system_error>

namespace quorvane {
namespace {

std::string ErrnoText(int error) {
    return std::generic_category().message(error);
}

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

bool AllLettersOrDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) {
        return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    });
}

}  // namespace

// With target "list.txt" and tag ".tmp", "list.txt.tmp123-4" leaves "123-4" and passes, while
// "list.txt.tmp-4" fails because no digits precede the dash.
bool IsTemporaryName(std::string_view name, std::string_view targetName, std::string_view tag) {
    if (!name.starts_with(targetName) || !name.substr(targetName.size()).starts_with(tag)) {
        return false;
    }
    const std::string_view number = name.substr(targetName.size() + tag.size());
    const std::size_t dash = number.find('-');
    return dash != std::string_view::npos && AllDigits(number.substr(0, dash)) &&
           AllLettersOrDigits(number.substr(dash + 1));
}

void RemoveStaleFiles(const std::filesystem::path& folder,
                      const std::function<bool(std::string_view name)>& ours,
                      std::chrono::seconds age) {
    namespace fs = std::filesystem;
    const auto now = fs::file_time_type::clock::now();
    std::error_code error;
    // A bare file name has an empty parent path, which stands for the current folder. A folder
    // that cannot be listed sets error and ends the loop.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end;
         !error && it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::error_code ignored;
        if (!ours(FromOsPath(entry.path().filename())) || !entry.is_regular_file(ignored)) {
            continue;
        }
        const auto changed = entry.last_write_time(ignored);
        // A file whose time cannot be read is kept, as is one dated in the future, whose age is
        // negative.
        if (!ignored && now - changed >= age) {
            fs::remove(entry.path(), ignored);
        }
    }
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& target, std::string_view tag,
                                   std::chrono::seconds staleAge)
    : target_(target) {
    const std::string targetName = FromOsPath(target_.filename());
    RemoveStaleFiles(
        target_.parent_path(),
        [&](std::string_view name) { return IsTemporaryName(name, targetName, tag); }, staleAge);
    static std::atomic<unsigned> counter{0};
    // In the target's own folder, so the final rename stays on one file system.
    for (int attempt = 0; attempt < 100 && file_ == nullptr; ++attempt) {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        temporary_ = target_;
        temporary_ +=
            std::string(tag) + std::to_string(stamp % 1000000007) + "-" + std::to_string(counter++);
        file_ = os::CreateNewFile(temporary_);
        if (file_ == nullptr && errno != EEXIST) {
            break;
        }
    }
    if (file_ == nullptr) {
        throw FileError(target, Reason{ReasonKind::FileCreate, {ErrnoText(errno)}});
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    discard();
}

void AtomicFileWriter::discard() {
    // Closed before removal, since Windows may refuse to delete an open file. Clearing both
    // members makes a second call harmless.
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
        temporary_.clear();
    }
}

void AtomicFileWriter::write(std::string_view data) {
    if (std::fwrite(data.data(), 1, data.size(), file_) != data.size()) {
        const int error = errno;
        discard();
        throw FileError(target_, Reason{ReasonKind::FileWrite, {ErrnoText(error)}});
    }
}

void AtomicFileWriter::commit() {
    os::TakeRightsOf(target_, file_, access_);
    const bool flushed = os::FlushToDisk(file_);
    const int flushErrno = errno;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed) {
        discard();
        throw FileError(target_, Reason{ReasonKind::FileWrite, {ErrnoText(flushErrno)}});
    }
    const std::error_code renameError = os::ReplaceByRename(temporary_, target_);
    if (renameError) {
        discard();
        throw FileError(target_, Reason{ReasonKind::FileReplace, {renameError.message()}});
    }
    temporary_.clear();
}

}  // namespace quorvane
