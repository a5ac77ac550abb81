#!/usr/bin/env bash
# Smoke run of the Windows installer under wine64, on an Xvfb display:
#
#   tests/installer/smoke.sh SETUP FAKE_MODULE [SCREENSHOT_DIR]
#
# SETUP is the installer scripts/windows-installer made (its files.txt beside
# it lists what it installs), FAKE_MODULE the Windows build of the stand-in
# module. The run
#   1. installs silently into C:\Quorvane and finds every file and shortcut;
#   2. starts each installed program and saves a picture of its window
#      (copied to SCREENSHOT_DIR when given);
#   3. lets timekeep start the stand-in module at its minute and log it;
#   4. lets update install an update from a loopback site into the WOW64
#      system directory and the registry, pressing its buttons with xdotool;
#   5. uninstalls silently: the installed files go, the user's files stay.
# Uses $WINEPREFIX when set (an initialised 64-bit prefix), else a temporary
# one. Every step is bounded by a timeout; exits non-zero when a check fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ $# -lt 2 ]; then
    echo "usage: $0 SETUP FAKE_MODULE [SCREENSHOT_DIR]" >&2
    exit 2
fi
setup=$(realpath "$1")
fake_module=$(realpath "$2")
shots=${3:+$(realpath "$3")}
installed_list="$(dirname "$setup")/files.txt"

wine=/usr/lib/wine/wine64 # Debian's wine64 keeps its loader off the PATH
wineserver=/usr/lib/wine/wineserver
python=/usr/bin/python3

say() { echo "smoke: $*"; }
for needed in "$setup" "$installed_list" "$fake_module" "$wine" /usr/bin/Xvfb /usr/bin/xdotool; do
    if [ ! -e "$needed" ]; then
        say "$needed is missing" >&2
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-smoke.XXXXXX")
xvfb="" site=""
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    for pid in $site $xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export QUORVANE_LANG=en

passed=0 failed=0
pass() {
    say "ok   $*"
    passed=$((passed + 1))
}
flunk() {
    say "FAIL $*" >&2
    failed=$((failed + 1))
}
# check DESCRIPTION COMMAND...
check() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else flunk "$what"; fi
}
finish() {
    say "$passed checks passed, $failed failed"
    exit $((failed > 0))
}

# The display, before wine starts: its desktop process stays on the display
# it found first.
/usr/bin/Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
    2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    say "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"
"$wineserver" -k 2>/dev/null || true

if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX="$work/prefix" WINEARCH=win64
    say "preparing a wine prefix in $WINEPREFIX"
    timeout 300 "$wine" wineboot --init >"$work/wineboot.log" 2>&1
fi
# As on every 64-bit Windows; Debian's 64-bit-only wine makes none.
mkdir -p "$WINEPREFIX/drive_c/windows/syswow64"
drive_c="$WINEPREFIX/drive_c"
suite="$drive_c/Quorvane"
suite_win='C:\Quorvane'
system_dir="$drive_c/windows/syswow64"

# A Unix path as the Windows programs see it.
z_path() { printf 'Z:%s' "${1//\//\\}"; }
crlf() { printf '%s\r\n' "$@"; }
reg32() { timeout 60 "$wine" reg "$@" /reg:32 >"$work/reg.out" 2>&1; }
screenshot() { # PROGRAM [DELAY_MS]: start it in its folder, save its window
    local program=$1 delay=${2:-3000} picture="$work/$1-win.png"
    (cd "$suite/$program" && QUORVANE_SCREENSHOT=$(z_path "$picture") \
        QUORVANE_SCREENSHOT_DELAY_MS=$delay timeout $((delay / 1000 + 60)) \
        "$wine" "$program.exe" >"$work/$program.log" 2>&1) || true
    if [ -s "$picture" ] && [ -n "$shots" ]; then
        cp "$picture" "$shots/"
    fi
    [ -s "$picture" ]
}
start_menu() { find "$drive_c" -path '*/Start Menu/Programs/Quorvane' -type d -print -quit; }

# --- 1. silent install ---------------------------------------------------
say "installing $(basename "$setup") into $suite_win"
if ! timeout 300 "$wine" "$setup" /S "/D=$suite_win" >"$work/setup.log" 2>&1; then
    flunk "the installer ran to its end"
    finish
fi
# missing_of FILE...: those of the files (below the suite folder) not there.
missing_of() { for file in "$@"; do if [ ! -e "$suite/$file" ]; then echo "$file"; fi; done; }
mapfile -t installed <"$installed_list"
missing=$(missing_of "${installed[@]}")
check "every installed file is in place (${#installed[@]} files)" [ -z "$missing" ]
[ -z "$missing" ] || say "missing: $missing" >&2
check "the uninstaller is in place" [ -f "$suite/quorvane-support-uninstall.exe" ]
menu=$(start_menu)
shortcuts=("Quorvane Scheduler" "Quorvane Database Update" "Quorvane Files Cleaner"
    "Uninstall Quorvane support programs")
for shortcut in "${shortcuts[@]}"; do
    check "Start-menu entry \"$shortcut\"" test -n "$menu" -a -f "$menu/$shortcut.lnk"
done

# --- 2. the cleaner shows its window -------------------------------------
check "dustbane starts and shows its window" screenshot dustbane

# --- 3. the scheduler starts a module at its minute ----------------------
timekeep="$suite/timekeep"
mkdir -p "$suite/vostrel" "$suite/projects"
cp "$fake_module" "$suite/vostrel/vostrel.exe"
: >"$suite/projects/smoke.vsq"
project="$suite_win\\projects\\smoke.vsq"
crlf 0 0 0 0 '' '' '' '' '' "$suite_win\\projects" 0 3 0 '' 0 0 >"$timekeep/settings.set"
crlf '$common e-mail!' >"$timekeep/emproject.txt"
# One daily rule, due at the minute after the start: the first minute tick
# comes a minute after the start. Near midnight that tick would fall on the
# next day, before the rule's minute: start after midnight instead.
read -r hour minute < <(date '+%-H %-M')
if [ $((hour * 60 + minute)) -ge 1437 ]; then
    sleep $((86400 - ($(date '+%-H*3600+%-M*60+%-S')) + 2))
fi
read -r hour minute < <(date -d '+1 min' '+%-H %-M')
{
    crlf "11,4" # the rule and the two empty rows the grid keeps after it
    column=0
    for width in 24 64 64 64 64 64 64 64 64 64 0; do
        crlf "cw $column,$width"
        column=$((column + 1))
    done
    column=1
    for header in Project Type Day 'D. of week' Days Month Hour Minute Path; do
        crlf "$column,0,$header"
        column=$((column + 1))
    done
    column=1
    for cell in smoke.vsq Daily 1 Monday 1 January "$hour" "$minute" "$project" 0; do
        crlf "$column,1,$cell"
        column=$((column + 1))
    done
} >"$timekeep/rules.sg"
crlf 1 >"$timekeep/check.txt"
reg32 add 'HKCU\Software\Tellarin' /v RankDone /t REG_SZ /d 1 /f
reg32 add 'HKCU\Software\Tellarin' /v LastFinished /t REG_SZ /d 0 /f

say "timekeep: waiting for the minute tick (about 70 s)"
export QUORVANE_FAKE_MODULE_SECONDS=2 QUORVANE_FAKE_MODULE_JOURNAL="$suite_win\\modules.log"
check "timekeep starts and shows its window" screenshot timekeep 70000
check "timekeep started the module with the project" \
    grep -sqF "RankDone started $project" "$suite/modules.log"
check "timekeep logged the start" grep -sqF " $project started" "$timekeep/stat.txt"

# --- 4. the updater installs an update -----------------------------------
common="$drive_c/ProgramData/Quorvane"
mkdir -p "$common" "$work/site"
crlf "quorvane-data#12 April 2026" >"$common/lastupd.dat"
crlf "upd-2026-04-12" "Quorvane update list" "" "usual#05.05.2026#Search engine data for May" \
    >"$common/newupd.dat"
crlf "upd-2026-05-05" "Quorvane update list" "" "usual#05.05.2026#Search engine data for May" \
    >"$work/site/newupd.dat"
printf 'old suite data\r\n' >"$system_dir/morvatel.dll"
reg32 add 'HKLM\Software\Tellarin' /v CurrentUpdate /t REG_SZ /d upd-2026-04-12 /f
"$python" - "$work/site" <<'PY'
import os, random, sys, zipfile
site = sys.argv[1]
data = random.Random(2026).randbytes(300000)
with open(os.path.join(site, "qorb.upd"), "wb") as upd:
    upd.write(data)
with zipfile.ZipFile(os.path.join(site, "qorb.zip"), "w", zipfile.ZIP_DEFLATED) as archive:
    archive.writestr("data/qorb.upd", data)
PY
"$python" -u "$root/tests/servers/http_server.py" --root "$work/site" --log "$work/site.log" \
    >"$work/site.port" &
site=$!
for _ in $(seq 300); do
    [ -s "$work/site.port" ] && break
    sleep 0.05
done
export QUORVANE_UPDATE_SITE="http://127.0.0.1:$(head -n 1 "$work/site.port")"

check "update starts and shows its window" screenshot update

# press WINDOW_NAME KEY: waits for a window of that exact title, gives it the
# keyboard and presses KEY.
press() {
    local window
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1)
    [ -n "$window" ] || return 1
    xdotool windowfocus "$window"
    sleep 1
    xdotool key "$2"
}
say "update: pressing Update, Continue and OK"
(cd "$suite/update" && exec timeout 120 "$wine" update.exe >"$work/update-run.log" 2>&1) &
updater=$!
# The first button of the window has the focus: Update.
press 'Database update - new data available' space &&
    press 'Completing database update' Return &&
    press update Return ||
    flunk "update showed its windows in turn"
wait "$updater" || true
check "update copied the data file into the system directory" \
    cmp -s "$work/site/qorb.upd" "$system_dir/morvatel.dll"
reg32 query 'HKLM\Software\Tellarin' /v CurrentUpdate || true
check "update recorded the update in the registry" grep -q 'CurrentUpdate.*upd-2026-05-05' "$work/reg.out"

# --- 5. silent uninstall -------------------------------------------------
mkdir -p "$timekeep/reports"
printf '<html></html>\r\n' >"$timekeep/reports/mine.vsq.html"
# What the user and the programs left beside the installed files; only those
# there now count, so a failed step above does not fail this one too.
user_files=()
for file in timekeep/rules.sg timekeep/check.txt timekeep/settings.set timekeep/stat.txt \
    timekeep/reports/mine.vsq.html update/qorb.zip update/qorb.upd vostrel/vostrel.exe \
    modules.log; do
    if [ -f "$suite/$file" ]; then user_files+=("$file"); fi
done
say "uninstalling"
timeout 60 "$wine" "$suite/quorvane-support-uninstall.exe" /S >"$work/uninstall.log" 2>&1 || true
# The uninstaller runs on from a copy of itself: wait for wine to go idle.
timeout 120 "$wineserver" -w || true
left=$(for file in "${installed[@]}"; do if [ -e "$suite/$file" ]; then echo "$file"; fi; done)
check "the uninstaller removed every installed file" [ -z "$left" ]
[ -z "$left" ] || say "left: $left" >&2
check "the uninstaller removed itself" [ ! -e "$suite/quorvane-support-uninstall.exe" ]
check "the uninstaller removed the emptied folders" \
    test ! -e "$suite/dustbane" -a ! -e "$suite/timekeep/platforms"
check "the uninstaller removed the Start-menu entries" [ -z "$(start_menu)" ]
kept=$(missing_of "${user_files[@]}")
check "the user's files stay (${#user_files[@]} files)" [ -z "$kept" ]
[ -z "$kept" ] || say "gone: $kept" >&2
finish
