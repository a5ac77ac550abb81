#!/usr/bin/env bash
# bench/update/run.sh [ARCHIVE_MB] [RUNS]
# The updater's download and unpack of a large archive from 127.0.0.1 against
#   curl -o qorb.zip URL && unzip -o -j qorb.zip
# on the same data, and the updater's peak memory. Builds the bench preset.
# Targets: within 1.2 times curl + unzip; peak memory under 64 MB.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
size_mb=${1:-100}
runs=${2:-3}
python=/usr/bin/python3

cd "$root"
cmake --preset bench >/dev/null
cmake --build --preset bench --target update_bench_driver >/dev/null
driver="$root/build/bench/bench/update/update_bench_driver"

work=$(mktemp -d)
server=""
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf -- "$work"
}
trap cleanup EXIT
mkdir -p "$work/site" "$work/updater" "$work/reference"

# A data file that compresses about 2:1 (4 bits of entropy a byte), sized so
# the archive comes to about size_mb MB, plus a few small files in folders.
"$python" - "$work/site" "$size_mb" <<'PY'
import os, sys, zipfile
site, size_mb = sys.argv[1], int(sys.argv[2])
table = bytes(b"0123456789abcdef"[i % 16] for i in range(256))
with zipfile.ZipFile(os.path.join(site, "qorb.zip"), "w", zipfile.ZIP_DEFLATED,
                     compresslevel=6) as archive:
    with archive.open("data/qorb.upd", "w", force_zip64=True) as entry:
        for _ in range(size_mb * 177 // 100):
            entry.write(os.urandom(1 << 20).translate(table))
    for i in range(20):
        archive.writestr(f"docs/note{i}.txt", f"note {i}\r\n" * 100)
with open(os.path.join(site, "newupd.dat"), "wb") as f:
    f.write(b"upd-bench\r\nlist\r\n\r\nusual#01.01.2026#bench\r\n")
PY
archive_bytes=$(stat -c %s "$work/site/qorb.zip")
# The driver checks the signature as the updater does, against the bench
# build's own key.
minisign -S -s "$root/build/bench/update-signing/test.key" -m "$work/site/qorb.zip" \
    -t "upd-bench" >/dev/null

"$python" "$root/tests/servers/http_server.py" --root "$work/site" --log /dev/null \
    >"$work/port" &
server=$!
for _ in $(seq 100); do
    [ -s "$work/port" ] && break
    sleep 0.05
done
url="http://127.0.0.1:$(head -n 1 "$work/port")"

# measure NAME DIR COMMAND...: wall seconds and max RSS (KiB) of one run
measure() {
    local dir=$1
    shift
    rm -rf -- "${dir:?}"/*
    sync
    (cd "$dir" && /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null)
    cat "$work/time"
}

echo "archive: $((archive_bytes / 1048576)) MiB ($archive_bytes bytes), $runs runs each"
best_updater=""
best_reference=""
max_rss=0
for run in $(seq "$runs"); do
    read -r updater_s updater_kb < <(measure "$work/updater" "$driver" "$url" "$work/updater")
    read -r reference_s reference_kb < <(measure "$work/reference" sh -c \
        "curl -s -o qorb.zip '$url/qorb.zip' && unzip -o -j -q qorb.zip")
    cmp -s "$work/updater/qorb.upd" "$work/reference/qorb.upd" ||
        { echo "the unpacked data files differ" >&2; exit 1; }
    echo "run $run: updater ${updater_s}s (max RSS ${updater_kb} KiB)," \
        "curl + unzip ${reference_s}s (max RSS ${reference_kb} KiB)"
    best_updater=$(printf '%s\n%s\n' "$updater_s" "${best_updater:-$updater_s}" | sort -g | head -n 1)
    best_reference=$(printf '%s\n%s\n' "$reference_s" "${best_reference:-$reference_s}" | sort -g | head -n 1)
    [ "$updater_kb" -gt "$max_rss" ] && max_rss=$updater_kb
done
ratio=$(awk -v a="$best_updater" -v b="$best_reference" 'BEGIN { printf "%.2f", a / b }')
echo "best: updater ${best_updater}s, curl + unzip ${best_reference}s, ratio ${ratio} (target <= 1.2)"
echo "updater peak memory: $((max_rss / 1024)) MiB (target < 64)"
