#!/usr/bin/env bash
# Smoke run of the Windows installer under wine64, on an Xvfb display:
#
#   tests/installer/smoke.sh SETUP FAKE_MODULE [SCREENSHOT_DIR]
#
# SETUP is the installer scripts/windows-installer made (its files.txt beside
# it lists what it installs), FAKE_MODULE the Windows build of the stand-in
# module. The run
#   1. installs into an earlier folder, runs the installer again without a
#      folder (an upgrade: it must use the earlier one) and uninstalls: a
#      logon start of another timekeep stays; a folder outside Program Files
#      is given protected rights (icacls, which wine cannot apply, is stood
#      in for by args_probe, which records the commands) before the first
#      file is copied, one inside is not; code a user left in the reused
#      program folders is removed before copying, their other files stay;
#   2. installs silently into C:\Program Files (x86)\Quorvane and finds every
#      file and shortcut;
#   3. starts each installed program for the first time, with nothing made
#      by hand: each shows its main window and no other (no message box),
#      and a picture of it is saved (copied to SCREENSHOT_DIR when given);
#      timekeep has made its recipient list and its reports folder, and
#      does the same from a copy in a folder named outside code page 1251;
#   4. lets timekeep start the stand-in module at its minute and log it,
#      then runs the installer while a copy of timekeep runs from another
#      folder (its mark is no program of the suite): it upgrades; and while
#      timekeep runs: it waits, changes nothing and ends with exit code 5;
#   5. lets update install an update from a loopback site (named by the
#      machine's UpdateSite value, signed with the build's key) into the
#      WOW64 system directory and the registry, pressing its buttons with
#      xdotool;
#   6. uninstalls silently: the installed files and the user's logon start
#      of this timekeep go, the user's files stay.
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
# The update is signed with the build's own key, which its updater trusts.
signing_key=${QUORVANE_UPDATE_SIGNING_KEY:-$root/build/windows/update-signing/test.key}

wine=/usr/lib/wine/wine64 # Debian's wine64 keeps its loader off the PATH
wineserver=/usr/lib/wine/wineserver
python=/usr/bin/python3

say() { echo "smoke: $*"; }
for needed in "$setup" "$installed_list" "$fake_module" "$wine" /usr/bin/Xvfb /usr/bin/xdotool \
    /usr/bin/import; do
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

. "$(dirname "$0")/checks.sh"

start_xvfb
"$wineserver" -k 2>/dev/null || true

if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX="$work/prefix" WINEARCH=win64
    say "preparing a wine prefix in $WINEPREFIX"
    timeout 300 "$wine" wineboot --init >"$work/wineboot.log" 2>&1
fi
# As on every 64-bit Windows; Debian's 64-bit-only wine makes none.
mkdir -p "$WINEPREFIX/drive_c/windows/syswow64"
drive_c="$WINEPREFIX/drive_c"
# Where the installer puts the suite by default on Windows. (Debian's
# 64-bit-only wine gives the installer C:\Program Files instead.)
suite_win='C:\Program Files (x86)\Quorvane'
suite="$drive_c/Program Files (x86)/Quorvane"
system_dir="$drive_c/windows/syswow64"

# A Unix path as the Windows programs see it.
z_path() { printf 'Z:%s' "${1//\//\\}"; }
reg32() { timeout 60 "$wine" reg "$@" /reg:32 >"$work/reg.out" 2>&1; }
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
run_value='Quorvane timekeep'
# logon_start: the user's logon start of timekeep, empty when there is none.
logon_start() {
    timeout 60 "$wine" reg query "$run_key" /v "$run_value" 2>/dev/null |
        sed -n "s/^ *$run_value *REG_SZ *//p" | tr -d '\r'
}
set_logon_start() {
    timeout 60 "$wine" reg add "$run_key" /v "$run_value" /t REG_SZ /d "$1" /f >/dev/null 2>&1
}
# install [FOLDER]: a silent install, into FOLDER when given. NSIS reads /D=
# from the raw command line, as it stands and unquoted; wine would quote an
# argument that holds blanks, so the command line goes through cmd, which
# passes it on as written. The installer's name has no blanks.
install() {
    local line="${setup##*/} /S${1:+ /D=$1}"
    (cd "$(dirname "$setup")" && timeout 300 "$wine" cmd /c "$line") >>"$work/setup.log" 2>&1
}
# uninstall FOLDER (a Unix path): a silent uninstall of the suite there.
uninstall() {
    timeout 60 "$wine" "$1/quorvane-support-uninstall.exe" /S >>"$work/uninstall.log" 2>&1 || true
    # The uninstaller runs on from a copy of itself: wait for wine to go idle.
    timeout 120 "$wineserver" -w || true
}
# missing_in FOLDER FILE...: those of the files (below FOLDER) not there.
missing_in() {
    local folder=$1 file
    shift
    for file in "$@"; do if [ ! -e "$folder/$file" ]; then echo "$file"; fi; done
}
# left_in FOLDER FILE...: those of the files (below FOLDER) still there.
left_in() {
    local folder=$1 file
    shift
    for file in "$@"; do if [ -e "$folder/$file" ]; then echo "$file"; fi; done
}
mapfile -t installed <"$installed_list"
# screenshot PROGRAM [DELAY_MS [SUITE]]: starts it in its folder, lets it run
# for the delay, saves its window as the X server shows it and ends it
# (SIGTERM, then SIGKILL: it saves nothing on the way out). True when the
# picture was saved.
# With keys set (xdotool key names), they are typed into its window as soon
# as it shows and has loaded, before the delay runs.
screenshot() {
    local program=$1 delay=${2:-3000} picture="$work/$1-win.png" in=${3:-$suite} runner id
    rm -f "$picture"
    (cd "$in/$program" && exec "$wine" "$program.exe" >"$work/$program.log" 2>&1) &
    runner=$!
    if [ -n "${keys:-}" ]; then
        id=$(timeout 60 xdotool search --sync --onlyvisible --class "^$program\.exe\$" \
            2>/dev/null | head -n 1) || true
        if [ -n "$id" ]; then
            sleep 3
            xdotool windowfocus --sync "$id" 2>/dev/null || true
            # shellcheck disable=SC2086 # one key name a word
            xdotool key --delay 400 $keys 2>>"$work/$program.log" || true
        fi
    fi
    sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
    id=$(xdotool search --onlyvisible --class "^$program\.exe\$" 2>/dev/null | head -n 1) || true
    if [ -n "$id" ]; then
        import -window "$id" "$picture" 2>>"$work/$program.log" || true
    fi
    kill "$runner" 2>/dev/null || true
    for _ in $(seq 100); do
        kill -0 "$runner" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$runner" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
    # Should wine have run the program in a process of its own.
    if xdotool search --onlyvisible --class "^$program\.exe\$" >/dev/null 2>&1; then
        timeout 60 "$wine" taskkill /f /im "$program.exe" >/dev/null 2>&1 || true
    fi
    if [ -s "$picture" ] && [ -n "$shots" ]; then
        cp "$picture" "$shots/"
    fi
    [ -s "$picture" ]
}
# first_start PROGRAM TITLE [SUITE]: starts the program as above (from the
# suite folder SUITE when given) and notes every visible top-level window it
# shows until it is ended after its picture (wine names each window's X class after
# the program file). True when the picture was saved and the one window was
# the main window, titled TITLE: no message box came before it or beside it.
first_start() {
    local program=$1 title=$2 runner id name saved=0
    local seen="$work/$program-windows"
    : >"$seen"
    screenshot "$program" 5000 "${3:-$suite}" &
    runner=$!
    while kill -0 "$runner" 2>/dev/null; do
        for id in $(xdotool search --onlyvisible --class "^$program\.exe\$" 2>/dev/null); do
            # A window that went meanwhile has no name to ask for.
            name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
            printf '%s %s\n' "$id" "$name" >>"$seen"
        done
        sleep 0.2
    done
    wait "$runner" && saved=1
    sort -u -o "$seen" "$seen"
    if [ "$(wc -l <"$seen")" -ne 1 ] || [ "$(cut -d ' ' -f 2- "$seen")" != "$title" ]; then
        say "$program showed these windows (X id, title):" >&2
        cat "$seen" >&2
        return 1
    fi
    [ "$saved" = 1 ]
}
start_menu() { find "$drive_c" -path '*/Start Menu/Programs/Quorvane' -type d -print -quit; }

# icacls as the installer calls it: args_probe in its place records the
# arguments of each call (wine's own cannot apply rights anyway).
probe="$(dirname "$fake_module")/../../tests/windows/args_probe.exe"
icacls="$drive_c/windows/system32/icacls.exe"
icacls_calls() {
    local f
    for f in "$drive_c"/windows/system32/icacls-*.args; do
        if [ -e "$f" ]; then tr '\0' '\n' <"$f" | sed -n 2p; fi
    done
}
overrides=$WINEDLLOVERRIDES
if [ -f "$probe" ]; then
    cp "$icacls" "$work/icacls.exe"
    cp "$probe" "$icacls"
    # wine prefers its own programs in the system folder to a file there
    export WINEDLLOVERRIDES="$overrides;icacls.exe=n"
fi

# Arguments and write time (ns) of each recorded icacls call, one a line.
icacls_times() {
    "$python" - "$drive_c/windows/system32" <<'PY'
import pathlib, sys
for f in sorted(pathlib.Path(sys.argv[1]).glob("icacls-*.args")):
    print(f.stat().st_mtime_ns, f.read_bytes().split(b"\0")[1].decode())
PY
}
# first_written FOLDER FILE...: the earliest change time (ns) of the files.
first_written() {
    "$python" - "$@" <<'PY'
import os, sys
print(min(os.stat(os.path.join(sys.argv[1], f)).st_ctime_ns for f in sys.argv[2:]))
PY
}

# --- 1. an upgrade uses the earlier folder --------------------------------
earlier_win='C:\Earlier Suite'
earlier="$drive_c/Earlier Suite"
# A reused suite folder: code a user left in the program folders, beside
# their own files.
planted=(update/planted.dll update/qt.conf update/qorb.upd timekeep/platforms/planted.dll
    timekeep/tool.exe dustbane/planted.dll)
kept=(update/notes.txt timekeep/notes.txt)
for file in "${planted[@]}" "${kept[@]}"; do
    mkdir -p "$(dirname "$earlier/$file")"
    echo user >"$earlier/$file"
done
say "installing into $earlier_win, then again as an upgrade"
if install "$earlier_win" && [ -z "$(missing_in "$earlier" "${installed[@]}")" ]; then
    check "code a user left in the program folders is removed before copying" \
        test -z "$(left_in "$earlier" "${planted[@]}")"
    check "the user's other files there stay" test -z "$(missing_in "$earlier" "${kept[@]}")"
    if [ -f "$probe" ]; then
        icacls_times >"$work/icacls.times"
        sed 's/^/smoke: icacls /' "$work/icacls.times"
        copied=$(first_written "$earlier" "${installed[@]}")
        protected=$(grep -F "\"$earlier_win\" /inheritance:r" "$work/icacls.times" | cut -d ' ' -f 1)
        check "the suite folder's rights are set before the first file is copied" \
            test -n "$protected" -a "${protected:-0}" -lt "$copied"
    fi
    # A file the upgrade must bring back, and no suite anywhere else.
    rm "$earlier/timekeep/week.txt"
    install || true
    check "an upgrade without a folder installs into the earlier one" \
        test -f "$earlier/timekeep/week.txt" -a -z "$(missing_in "$earlier" "${installed[@]}")"
    check "an upgrade without a folder installs nowhere else" \
        test -z "$(find "$drive_c" -maxdepth 2 -name Quorvane -path '*/Program Files*')"
    if [ -f "$probe" ]; then
        icacls_calls >"$work/icacls.calls"
        sids='*S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX'
        check "a suite folder outside Program Files loses the drive root's rights" \
            grep -qxF "\"$earlier_win\" /inheritance:r /grant:r $sids *S-1-5-11:(OI)(CI)(IO)M" \
            "$work/icacls.calls"
        for program in update timekeep dustbane; do
            check "its $program folder is read-only for users" \
                grep -qxF "\"$earlier_win\\$program\" /inheritance:r /grant:r $sids" \
                "$work/icacls.calls"
            check "its $program folder and all in it are the administrators'" \
                grep -qxF "\"$earlier_win\\$program\" /setowner *S-1-5-32-544 /T /C" \
                "$work/icacls.calls"
        done
        check "its scheduler's reports folder, where the modules write, stays open to users" \
            grep -qxF "\"$earlier_win\\timekeep\\reports\" /grant:r *S-1-5-11:(OI)(CI)M" \
            "$work/icacls.calls"
        check "its uninstaller is read-only for users" \
            grep -qxF "\"$earlier_win\\quorvane-support-uninstall.exe\" /inheritance:r /grant:r *S-1-5-32-544:F *S-1-5-18:F *S-1-5-32-545:RX" \
            "$work/icacls.calls"
        [ -s "$work/icacls.calls" ] || say "no icacls calls recorded" >&2
        rm -f "$drive_c"/windows/system32/icacls-*.args
    else
        say "no args_probe.exe beside the build: the folder rights are not checked" >&2
    fi
    # A logon start of another copy of timekeep (the one installed below).
    others="\"$suite_win\\timekeep\\timekeep.exe\" -min"
    set_logon_start "$others"
    (cd "$earlier" && rm -f "${kept[@]}")
    uninstall "$earlier"
    check "the uninstall removed the earlier installation" \
        test -z "$(left_in "$earlier" "${installed[@]}")" -a ! -e "$earlier/timekeep"
    check "the uninstall keeps the logon start of another timekeep" \
        test "$(logon_start)" = "$others"
    timeout 60 "$wine" reg delete "$run_key" /v "$run_value" /f >/dev/null 2>&1 || true
else
    flunk "the installer installed into $earlier_win"
fi

# --- 2. silent install ---------------------------------------------------
say "installing $(basename "$setup") into $suite_win"
if ! install "$suite_win"; then
    flunk "the installer ran to its end"
    finish
fi
missing=$(missing_in "$suite" "${installed[@]}")
check "every installed file is in place (${#installed[@]} files)" [ -z "$missing" ]
if [ -f "$probe" ]; then
    check "a suite folder under Program Files keeps the rights Windows gives it" \
        test -z "$(icacls_calls)"
    cp "$work/icacls.exe" "$icacls"
    export WINEDLLOVERRIDES=$overrides
fi
[ -z "$missing" ] || say "missing: $missing" >&2
check "the uninstaller is in place" [ -f "$suite/quorvane-support-uninstall.exe" ]
menu=$(start_menu)
shortcuts=("Quorvane Scheduler" "Quorvane Database Update" "Quorvane Files Cleaner"
    "Uninstall Quorvane support programs")
for shortcut in "${shortcuts[@]}"; do
    check "Start-menu entry \"$shortcut\"" test -n "$menu" -a -f "$menu/$shortcut.lnk"
done

# --- 3. the first start of each program ----------------------------------
check "dustbane's first start shows its main window and no other" \
    first_start dustbane 'Quorvane files cleaner'
check "timekeep's first start shows its main window and no other" \
    first_start timekeep 'Time scheduler'
# The program's view of a file in its own folder: the user's VirtualStore
# copy of the folder when the file is there, else the folder itself (under
# wine, which virtualizes nothing, always the folder itself).
local_appdata=$(timeout 60 "$wine" cmd /c echo %LOCALAPPDATA% | tr -d '\r')
local_appdata="$drive_c/${local_appdata#[Cc]:\\}"
store="${local_appdata//\\//}/VirtualStore/${suite#"$drive_c/"}"
in_view() { if [ -e "$store/$1" ]; then echo "$store/$1"; else echo "$suite/$1"; fi; }
check "timekeep made its recipient list with the common record" \
    test "$(tr -d '\r' 2>/dev/null <"$(in_view timekeep/emproject.txt)")" = '$common e-mail!'
check "timekeep made its reports folder" test -d "$(in_view timekeep/reports)"
# A suite folder named outside code page 1251: the program works in it by
# the folder's own name.
elsewhere="$drive_c/Donn\xc3\xa9es/Quorvane"
elsewhere=$(printf '%b' "$elsewhere")
mkdir -p "$elsewhere"
cp -r "$suite/timekeep" "$elsewhere/"
rm -rf "$elsewhere/timekeep/emproject.txt" "$elsewhere/timekeep/reports"
check "timekeep starts in a folder named outside code page 1251 and shows only its window" \
    first_start timekeep 'Time scheduler' "$elsewhere"
check "timekeep made its files there" \
    test -f "$elsewhere/timekeep/emproject.txt" -a -d "$elsewhere/timekeep/reports"
rm -rf "$elsewhere"

# --- 4. the scheduler starts a module at its minute ----------------------
timekeep="$suite/timekeep"
mkdir -p "$suite/vostrel" "$suite/projects"
cp "$fake_module" "$suite/vostrel/vostrel.exe"
: >"$suite/projects/smoke.vsq"
project="$suite_win\\projects\\smoke.vsq"
crlf 0 0 0 0 '' '' '' '' '' "$suite_win\\projects" 0 3 0 '' 0 0 >"$timekeep/settings.set"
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
# Wine gives every process an administrator's token, so timekeep starts the
# modules through the desktop shell, which hands them its own environment:
# a new wine session, so that the shell has the module's variables too.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
# The keys that used to lose the rule: Tab, Tab, Backspace, Enter, then back
# to the grid, to the Type cell, its list opened, Escape and Down.
keys="Tab Tab BackSpace Return shift+Tab Right F4 Escape Down" \
    check "timekeep runs with a rule, keys typed into it" screenshot timekeep 70000
check "timekeep started the module with the project" \
    grep -sqF "RankDone started $project" "$suite/modules.log"
check "timekeep logged the start" grep -sqF " $project started" "$timekeep/stat.txt"
rule_kept() {
    grep -qxF $'1,1,smoke.vsq\r' "$timekeep/rules.sg" &&
        grep -qxF $'2,1,Daily\r' "$timekeep/rules.sg" &&
        [ "$(tr -d '\r' <"$timekeep/check.txt")" = 1 ]
}
check "the keys changed neither the rule nor its switch" rule_kept
# A rule chosen by keys (Tab lands on it in the grid) and deleted by its
# access key: saved at once.
keys="Tab alt+d" check "timekeep takes its keys" screenshot timekeep 8000
rule_gone() { ! grep -qF smoke.vsq "$timekeep/rules.sg" && [ ! -s "$timekeep/check.txt" ]; }
check "the rule chosen and deleted by keys is gone from the files" rule_gone

# --- 4b. an upgrade while timekeep runs ----------------------------------
# A program of the suite is one whose image lies in the suite folder: a copy
# of timekeep elsewhere makes the same mark, and is not one.
say "installing while a copy of timekeep runs from another folder"
other="$drive_c/Other/timekeep"
mkdir -p "$other"
cp -r "$timekeep"/. "$other/"
rm -f "$other"/{rules.sg,check.txt,settings.set,stat.txt}
rm -f "$timekeep/week.txt"
(cd "$other" && timeout 180 "$wine" timekeep.exe >"$work/timekeep-other.log" 2>&1) &
running=$!
if timeout 60 xdotool search --sync --onlyvisible --class '^timekeep\.exe$' >/dev/null 2>&1; then
    code=0
    install "$suite_win" || code=$?
    check "a mark another program made does not hold a silent upgrade" \
        test "$code" = 0 -a -e "$timekeep/week.txt"
else
    flunk "the copy of timekeep showed its window"
fi
timeout 30 "$wine" taskkill /f /im timekeep.exe >/dev/null 2>&1 || true
wait "$running" 2>/dev/null || true
rm -rf "$drive_c/Other"

# It would mix old and new DLLs: the installer waits for the programs and,
# silent, ends with exit code 5 once it has waited, having changed nothing.
say "installing while timekeep runs (the installer waits about 30 s)"
rm -f "$timekeep/week.txt"
(cd "$timekeep" && timeout 180 "$wine" timekeep.exe >"$work/timekeep-running.log" 2>&1) &
running=$!
if timeout 60 xdotool search --sync --onlyvisible --class '^timekeep\.exe$' >/dev/null 2>&1; then
    code=0
    install "$suite_win" || code=$?
    check "the installer run while timekeep runs ends with exit code 5" test "$code" = 5
    check "the installer run while timekeep runs changed nothing" test ! -e "$timekeep/week.txt"
else
    flunk "timekeep showed its window for the upgrade while it runs"
fi
timeout 30 "$wine" taskkill /f /im timekeep.exe >/dev/null 2>&1 || true
wait "$running" 2>/dev/null || true
install "$suite_win" || true
check "once timekeep has ended, the installer upgrades" test -f "$timekeep/week.txt"

# --- 5. the updater installs an update -----------------------------------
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
minisign -S -s "$signing_key" -m "$work/site/qorb.zip" -t "upd-2026-05-05" >/dev/null
"$python" -u "$root/tests/servers/http_server.py" --root "$work/site" --log "$work/site.log" \
    >"$work/site.port" &
site=$!
for _ in $(seq 300); do
    [ -s "$work/site.port" ] && break
    sleep 0.05
done
# The updater takes its site from the machine's vendor key, as an
# administrator sets it; the environment is not read.
reg32 add 'HKLM\Software\Tellarin' /v UpdateSite /t REG_SZ \
    /d "http://127.0.0.1:$(head -n 1 "$work/site.port")" /f

check "update's first start shows its main window and no other" \
    first_start update 'Database update - new data available'

say "update: pressing Update, Continue and OK"
(cd "$suite/update" && exec timeout 120 "$wine" update.exe >"$work/update-run.log" 2>&1) &
updater=$!
# Update by its access key (the list of updates may have the focus), then
# Continue, the dialog's default, and OK in the box that tells the end.
press 'Database update - new data available' alt+u &&
    press 'Completing database update' Return &&
    press_box 'Completing database update' Return ||
    flunk "update showed its windows in turn"
wait "$updater" || true
check "update copied the data file into the system directory" \
    cmp -s "$work/site/qorb.upd" "$system_dir/morvatel.dll"
reg32 query 'HKLM\Software\Tellarin' /v CurrentUpdate || true
check "update recorded the update in the registry" grep -q 'CurrentUpdate.*upd-2026-05-05' "$work/reg.out"

# --- 6. silent uninstall -------------------------------------------------
# A report a module left, in the folder timekeep made.
if [ -d "$timekeep/reports" ]; then
    printf '<html></html>\r\n' >"$timekeep/reports/mine.vsq.html"
fi
# What the user and the programs left beside the installed files; only those
# there now count, so a failed step above does not fail this one too.
user_files=()
for file in timekeep/rules.sg timekeep/check.txt timekeep/settings.set timekeep/stat.txt \
    timekeep/emproject.txt timekeep/reports/mine.vsq.html update/qorb.zip update/qorb.upd \
    vostrel/vostrel.exe modules.log; do
    if [ -f "$suite/$file" ]; then user_files+=("$file"); fi
done
# The logon start of this timekeep, as its "Run on startup" writes it.
set_logon_start "\"$suite_win\\timekeep\\timekeep.exe\" -min"
say "uninstalling"
uninstall "$suite"
left=$(left_in "$suite" "${installed[@]}")
check "the uninstaller removed every installed file" [ -z "$left" ]
[ -z "$left" ] || say "left: $left" >&2
check "the uninstaller removed itself" [ ! -e "$suite/quorvane-support-uninstall.exe" ]
check "the uninstaller removed the emptied folders" \
    test ! -e "$suite/dustbane" -a ! -e "$suite/timekeep/platforms"
check "the uninstaller removed the Start-menu entries" [ -z "$(start_menu)" ]
check "the uninstaller removed the logon start of its timekeep" [ -z "$(logon_start)" ]
kept=$(missing_in "$suite" "${user_files[@]}")
check "the user's files stay (${#user_files[@]} files)" [ -z "$kept" ]
[ -z "$kept" ] || say "gone: $kept" >&2
finish
