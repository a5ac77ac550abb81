// rules.sg: the grid reader, and a table it read survives a save and a load.
#include "shared/line_list.h"
#include "support/fuzz_support.h"
#include "timekeep/core/grid_file.h"

using namespace quorvane;
using namespace quorvane::timekeep;

namespace {

// The sizes are compared first, and Check aborts when they differ, so a's bounds also hold for b
// in the loops below.
void CheckSameTable(const RulesTable& a, const RulesTable& b) {
    fuzz::Check(a.columnCount() == b.columnCount() && a.rowCount() == b.rowCount(),
                "the grid's size changed on a save and a load");
    for (int column = 0; column < a.columnCount(); ++column) {
        fuzz::Check(a.columnWidth(column) == b.columnWidth(column),
                    "a column width changed on a save and a load");
        for (int row = 0; row < a.rowCount(); ++row) {
            fuzz::Check(a.text(column, row) == b.text(column, row),
                        "a cell changed on a save and a load");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::WriteScratchFile("rules.sg", bytes);
    RulesTable table;
    try {
        table = ReadGridFile(path);
    } catch (const GridFileError&) {
        // A grid the reader refuses has nothing to save, so the input ends here without a finding.
        return 0;
    }
    const std::string copy = fuzz::ScratchDir().string() + "/copy.sg";
    // The copy has its own name, so the second read sees only what WriteGridFile wrote and not the
    // input. No try block surrounds it: the reader must accept the writer's output.
    WriteGridFile(table, copy);
    CheckSameTable(table, ReadGridFile(copy));
    return 0;
}
