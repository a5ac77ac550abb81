// lastupd.dat and newupd.dat: the installed date and the list grid, read
// from the same bytes.
#include "shared/line_list.h"
#include "support/fuzz_support.h"
#include "update/core/update_list.h"

using namespace quorvane;
using namespace quorvane::update;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path =
        fuzz::WriteScratchFile("newupd.dat", {reinterpret_cast<const char*>(data), size});
    const LineList lines = LoadLines(path);
    try {
        // Any text returned has to keep to the limit; the handler below accepts EmptyFileError
        // only when the file had no lines.
        fuzz::Check(InstalledDateText(lines).size() <= kMaxDateLength,
                    "the installed date is longer than its limit");
    } catch (const EmptyFileError&) {
        fuzz::Check(lines.empty(), "a file with a first line was taken for an empty one");
    }
    // Built for an empty file too. The grid has three rows more than the file has lines, so five
    // lines give eight rows.
    const std::vector<GridRow> rows = BuildUpdateGrid(lines);
    fuzz::Check(rows.size() == lines.size() + 3, "the list grid has the wrong number of rows");
    return 0;
}
