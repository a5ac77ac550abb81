// delivered.txt: the reader takes any bytes, a report it is told of is held
// after a save and a load, and what it saves reads back as itself.
#include "shared/line_list.h"
#include "support/fuzz_support.h"
#include "timekeep/core/delivered_reports.h"

using namespace quorvane;
using namespace quorvane::timekeep;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path =
        fuzz::WriteScratchFile("delivered.txt", {reinterpret_cast<const char*>(data), size});
    const std::string savedPath = fuzz::WriteScratchFile("delivered-saved.txt", "");
    const std::string againPath = fuzz::WriteScratchFile("delivered-again.txt", "");
    DeliveredReports loaded = DeliveredReports::Load(path);
    const ReportStamp added{"C:\\Suite\\timekeep\\reports\\a.vsq.html", 1234, 5678};
    loaded.add(added);
    loaded.save(savedPath);

    DeliveredReports again = DeliveredReports::Load(savedPath);
    fuzz::Check(again.holds(added), "a report added before the save was lost");
    again.add(added);  // already held: nothing changes
    fuzz::Check(!again.changed(), "a report read back was not held as itself");
    again.save(againPath);
    fuzz::Check(ReadWholeFile(savedPath) == ReadWholeFile(againPath),
                "what was saved did not read back as itself");
    return 0;
}
