#!/usr/bin/env bash
# The cleaner's sweep against the system's own delete under wine, on the
# same tree in one wine prefix: `dustbane_sweep_step sweep` (the cleaner's
# core as its window runs it, built for Windows) against
# `cmd /c del /s /q`, each a whole wine process, in turn, several runs;
# prints each run, the medians and the ratio. The tree (the layout of
# dustbane_sweep_bench) is made once and copied afresh on the Linux side
# before each run, outside the timing.
#
# Usage: bench/dustbane/wine_vs_del.sh [runs=5] [files=10000]
# It needs the step program built for Windows:
#   cmake --preset windows -DQUORVANE_BUILD_BENCH=ON -DQUORVANE_MINGW_PREFIX="$(scripts/mingw-libs.sh)"
#   cmake --build --preset windows --target dustbane_sweep_step
#
# For a tool that times whole commands from outside, one step per process
# in a prefix kept meanwhile:
#   export WINEPREFIX=/tmp/wine-vs-del/prefix
#   bench/dustbane/wine_vs_del.sh prepare [files=10000]  # the prefix, its server, the tree
#   bench/dustbane/wine_vs_del.sh sweep|del|copy         # a fresh copy, then the step
#   bench/dustbane/wine_vs_del.sh finish                 # stops the server, removes the prefix
# "copy" is the fresh copy alone: subtract it from the others.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
step_exe=${QUORVANE_SWEEP_STEP:-$root/build/windows/bench/dustbane/dustbane_sweep_step.exe}
wine=/usr/lib/wine/wine64  # Debian's wine64 keeps its loader off the PATH
wineserver=/usr/lib/wine/wineserver
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

bench_dir() { echo "$WINEPREFIX/drive_c/quorvane-bench"; }

prepare() {
    local files=$1
    [ -f "$step_exe" ] || { echo "wine_vs_del: no $step_exe (see the usage above)" >&2; exit 1; }
    mkdir -p "$WINEPREFIX"
    # One server for every step, so no step pays for starting it.
    "$wineserver" -p
    timeout 300 "$wine" wineboot --init >/dev/null 2>&1
    mkdir -p "$(bench_dir)"
    cp "$step_exe" "$(bench_dir)/dustbane_sweep_step.exe"
    "$wine" 'C:\quorvane-bench\dustbane_sweep_step.exe' tree 'C:\quorvane-bench\template' "$files"
}

finish() {
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}

fresh_copy() {
    rm -rf "$(bench_dir)/run"
    cp -a "$(bench_dir)/template" "$(bench_dir)/run"
}

run_step() {
    case $1 in
        sweep) "$wine" 'C:\quorvane-bench\dustbane_sweep_step.exe' sweep 'C:\quorvane-bench\run' ;;
        del) "$wine" cmd /c del /s /q 'C:\quorvane-bench\run\*' >/dev/null ;;
        copy) ;;
        *) echo "wine_vs_del: unknown step $1" >&2; exit 2 ;;
    esac
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

case ${1:-} in
    prepare) prepare "${2:-10000}"; exit 0 ;;
    finish) finish; exit 0 ;;
    sweep | del | copy) fresh_copy; run_step "$1"; exit 0 ;;
esac

runs=${1:-5}
files=${2:-10000}
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-wine-vs-del.XXXXXX")
export WINEPREFIX="$work/prefix"
trap 'finish; rm -rf "$work"' EXIT
prepare "$files"

# Seconds a whole step takes, the fresh copy before it not counted; the
# files left behind are checked, so both really did their work.
timed() {
    fresh_copy
    local start=$EPOCHREALTIME
    run_step "$1" >"$work/$1.out"
    local end=$EPOCHREALTIME
    local left
    left=$(find "$(bench_dir)/run" -type f ! -path '*/dustbane/*' | wc -l)
    [ "$left" -eq 0 ] || echo "wine_vs_del: $1 left $left files" >&2
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

: >"$work/sweep.times"
: >"$work/del.times"
: >"$work/start.times"
for ((run = 1; run <= runs; run++)); do
    # The order alternates, so neither always gets the quieter moment.
    if ((run % 2)); then
        sweep=$(timed sweep)
        del=$(timed del)
    else
        del=$(timed del)
        sweep=$(timed sweep)
    fi
    start=$EPOCHREALTIME
    "$wine" cmd /c exit
    started=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", b - a }')
    echo "run $run: sweep $sweep s ($(cat "$work/sweep.out")), del $del s; a bare cmd /c exit $started s"
    echo "$sweep" >>"$work/sweep.times"
    echo "$del" >>"$work/del.times"
    echo "$started" >>"$work/start.times"
done
sweep=$(median <"$work/sweep.times")
del=$(median <"$work/del.times")
started=$(median <"$work/start.times")
awk -v s="$sweep" -v d="$del" -v c="$started" -v f="$files" 'BEGIN {
    printf "median of %s files: sweep %.3f s, del %.3f s, sweep/del %.2f (goal <= 1.0); ", f, s, d, s / d
    printf "a bare wine process %.3f s\n", c
}'
