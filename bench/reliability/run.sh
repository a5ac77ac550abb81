#!/usr/bin/env bash
# bench/reliability/run.sh
# Peak memory of the readers fed huge inputs: a 50 MB line in newupd.dat (the
# updater's window), a 100,000-row rules.sg (the scheduler's load and save),
# a 10 MB report (copy and mail). Each is handled or refused with a message;
# the table gives the input size and the process's peak resident memory.
# Builds the bench preset (BUILD_DIR=<folder> uses an existing build instead).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
python=/usr/bin/python3

if [ -z "${BUILD_DIR:-}" ]; then
    cd "$root"
    cmake --preset bench >/dev/null
    cmake --build --preset bench --target memory_bounds_driver >/dev/null
    BUILD_DIR="$root/build/bench"
fi
driver="$BUILD_DIR/bench/reliability/memory_bounds_driver"

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
mkdir -p "$work/common/Quorvane" "$work/rules" "$work/reports"
# The scheduler loads the rule kinds with the rules.
cp "$root/timekeep/data/type.txt" "$work/rules/"

"$python" - "$work" <<'PY'
import os, sys
work = sys.argv[1]
with open(os.path.join(work, "common/Quorvane/lastupd.dat"), "wb") as f:
    f.write(b"#01.01.2026\r\n")
with open(os.path.join(work, "common/Quorvane/newupd.dat"), "wb") as f:
    f.write(b"upd\r\nx\r\ny\r\nusual#01.01.2026#" + b"d" * (50 * 1024 * 1024) + b"\r\n")
rows = 100_000
with open(os.path.join(work, "rules/rules.sg"), "wb") as f:
    f.write(b"11,%d\r\n" % (rows + 3))
    for column in range(11):
        f.write(b"cw %d,64\r\n" % column)
    f.write(b"1,0,Project\r\n")
    for row in range(1, rows + 1):
        cells = ["p%d.vsq" % row, "Daily", "1", "Monday", "1", "January", "10", "0",
                 "C:\\Sites\\p%d.vsq" % row, "0"]
        for column, text in enumerate(cells, start=1):
            f.write(b"%d,%d,%s\r\n" % (column, row, text.encode()))
with open(os.path.join(work, "report.html"), "wb") as f:
    f.write((b"<p>line of the report</p>\r\n" * 400_000)[: 10 * 1024 * 1024])
PY

# measure LABEL INPUT_FILE COMMAND...: the command's output and peak memory
measure() {
    local label=$1 input=$2
    shift 2
    local out
    out=$(/usr/bin/time -f '%M' -o "$work/rss" "$@")
    printf '%-8s input %6.1f MB   peak %7.1f MB   %s\n' "$label" \
        "$(echo "$(stat -c %s "$input") / 1048576" | bc -l)" \
        "$(echo "$(cat "$work/rss") / 1024" | bc -l)" "$out"
}

measure list "$work/common/Quorvane/newupd.dat" \
    env QT_QPA_PLATFORM=offscreen QUORVANE_COMMON_APPDATA="$work/common" "$driver" list
measure rules "$work/rules/rules.sg" "$driver" rules "$work/rules"
measure report "$work/report.html" "$driver" report "$work/report.html" "$work/reports"
