// The update archive: the zip reader and the unpacker's name flattening.
// Every file lands directly in the unpack folder and nowhere else.
#include "platform/zip_reader.h"
#include "shared/codepage1251.h"
#include "shared/line_list.h"
#include "support/fuzz_support.h"
#include "update/core/bounds.h"
#include "update/core/unpack.h"

#include <algorithm>
#include <filesystem>

using namespace quorvane;
using namespace quorvane::update;
namespace fs = std::filesystem;

namespace {

// An empty result passes. "." and ".." need their own test because they hold no separator and yet
// name a folder: "a/b" fails on the slash, ".." only on the comparison.
void CheckFlatName(std::string_view stored) {
    const std::string name = FlattenedEntryName(stored);
    fuzz::Check(name.empty() || (name.find_first_of("/\\:") == std::string::npos && name != "." &&
                                 name != ".."),
                "a flattened name can leave the unpack folder");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Tries the input's first 256 bytes as a stored name, so the flattening is reached even when
    // the bytes are no archive.
    CheckFlatName({reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 256)});

    const std::string archive =
        fuzz::WriteScratchFile("qorb.zip", {reinterpret_cast<const char*>(data), size});
    // The outer folder is made first, since making it afresh later would take "out" with it. It
    // holds nothing else, which the check after the unpacking relies on.
    const fs::path around = fuzz::FreshScratchFolder("unpack");
    const fs::path out = fuzz::FreshScratchFolder("unpack/out");
    UnpackResult result;
    try {
        result = UnpackArchive(archive, FromOsPath(out));
    } catch (const platform::ZipError&) {
        return 0;
    } catch (const FileError&) {
        return 0;  // a name the file system refuses (too long)
    } catch (const BoundError&) {
        // Refused before anything is written.
        fuzz::Check(fs::is_empty(out), "a refused archive wrote files");
        return 0;
    }
    for (const std::string& name : result.written) {
        CheckFlatName(name);
    }
    // A file that climbed one level, as "../x" would, shows up here as a second entry.
    for (const auto& item : fs::directory_iterator(around)) {
        fuzz::Check(item.path() == out, "unpacking wrote beside the unpack folder");
    }
    for (const auto& item : fs::directory_iterator(out)) {
        // is_regular_file follows links, so a link to a plain file would pass without the second
        // test.
        fuzz::Check(item.is_regular_file() && !item.is_symlink(),
                    "unpacking made something other than a plain file");
        const std::string name = FromOsPath(item.path().filename());
        fuzz::Check(
            std::find(result.written.begin(), result.written.end(), name) != result.written.end(),
            "a file in the unpack folder is not among those written");
    }
    return 0;
}
