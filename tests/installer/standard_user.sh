#!/usr/bin/env bash
# The installed suite as a standard user meets it, under wine64 on an Xvfb
# display:
#
#   tests/installer/standard_user.sh SETUP FAKE_MODULE
#
# Wine maps Windows' file rights onto the Unix ones. Run as an unprivileged
# Unix user, in a wine prefix of that user's own, with the installed suite
# folder owned by root, every write into a program folder fails with
# ERROR_ACCESS_DENIED, as Windows refuses a standard user. Wine does not
# virtualize the 32-bit modules, so the stand-in module writes its files
# where Windows would put them: the user's VirtualStore copy. The run
#   1. makes the user when missing (quorvane-user, or $QUORVANE_STANDARD_USER)
#      and its prefix, installs the suite silently into
#      C:\Program Files (x86)\Quorvane as that user (the administrator's
#      install), sets up a schedule in the real timekeep folder and a report
#      a module left there elevated, then hands the suite folder and the
#      32-bit system folder to root;
#   2. first starts dustbane and timekeep: each shows its main window and no
#      other; timekeep's recipient list and reports folder appear in the
#      user's VirtualStore copy;
#   3. with a real-folder stat.txt the user may not read, lets timekeep start
#      the stand-in module at a rule's minute and deliver the report to a
#      folder; its saves land in the store, nothing in the real folder
#      changes, and the held stat.txt gets no store copy;
#   4. starts timekeep again: it reads the store's copies (the rule that ran
#      stays done, a later one runs at its minute), and the report it could
#      not remove is not delivered again;
#   5. sweeps with dustbane, which was told not to ask (in the store): a
#      leftover in the store goes, a real-folder file the user may not delete
#      stays, and no box is shown;
#   6. runs update unelevated: it says it needs administrator rights,
#      installs nothing and leaves no file behind in the system folder;
#   7. installs into C:\Quorvane, outside Program Files, with the rights the
#      installer gives there: timekeep and dustbane keep this user's files in
#      their own store, and nothing in the real folder changes.
# Needs root (to make the user and hand folders over); says so and exits 0
# otherwise. Every step is bounded by a timeout; exits non-zero when a check
# fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# The update is signed with the build's own key, which its updater trusts.
signing_key=${QUORVANE_UPDATE_SIGNING_KEY:-$root/build/windows/update-signing/test.key}
if [ $# -lt 2 ]; then
    echo "usage: $0 SETUP FAKE_MODULE" >&2
    exit 2
fi
setup=$(realpath "$1")
fake_module=$(realpath "$2")
installed_list="$(dirname "$setup")/files.txt"
user=${QUORVANE_STANDARD_USER:-quorvane-user}

say() { echo "standard-user: $*"; }
if [ "$(id -u)" -ne 0 ]; then
    say "skipped: making a user and handing folders to root needs root"
    exit 0
fi
wine=/usr/lib/wine/wine64 # Debian's wine64 keeps its loader off the PATH
wineserver=/usr/lib/wine/wineserver
for needed in "$setup" "$installed_list" "$fake_module" "$wine" /usr/bin/Xvfb /usr/bin/xdotool; do
    if [ ! -e "$needed" ]; then
        say "$needed is missing" >&2
        exit 1
    fi
done
if ! id "$user" >/dev/null 2>&1; then
    useradd --create-home --shell /usr/sbin/nologin "$user"
fi
home=$(getent passwd "$user" | cut -d: -f6)

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-standard-user.XXXXXX")
chmod 755 "$work"
prefix="$work/prefix"
mkdir "$prefix" "$work/user"
chown "$user:" "$prefix" "$work/user"
xvfb="" site=""
# as_user COMMAND...: runs it as the user, in the user's prefix, on the display.
as_user() {
    runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin USER="$user" \
        DISPLAY="$DISPLAY" WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all \
        WINEDLLOVERRIDES='mscoree,mshtml=' QUORVANE_LANG=en \
        QUORVANE_FAKE_MODULE_SECONDS=2 ${module_env[@]+"${module_env[@]}"} "$@"
}
module_env=()
stop_wine() { as_user "$wineserver" -k 2>/dev/null || true; }
cleanup() {
    if [ -n "$xvfb" ]; then stop_wine; fi
    for pid in $site $xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/checks.sh"

start_xvfb

say "preparing $user's wine prefix"
as_user timeout 300 "$wine" wineboot --init >"$work/wineboot.log" 2>&1
drive_c="$prefix/drive_c"
# As on every 64-bit Windows; Debian's 64-bit-only wine makes none.
as_user mkdir -p "$drive_c/windows/syswow64"
suite_win='C:\Program Files (x86)\Quorvane'
suite="$drive_c/Program Files (x86)/Quorvane"
system_dir="$drive_c/windows/syswow64"
timekeep="$suite/timekeep"
local_appdata=$(as_user timeout 60 "$wine" cmd /c echo %LOCALAPPDATA% | tr -d '\r')
store_win="$local_appdata\\VirtualStore\\Program Files (x86)\\Quorvane"
store="$drive_c/${local_appdata#[Cc]:\\}"
store="${store//\\//}/VirtualStore/Program Files (x86)/Quorvane"

reg32() { as_user timeout 60 "$wine" reg "$@" /reg:32 >"$work/reg.out" 2>&1; }

# --- 1. the administrator's install and schedule -------------------------
say "installing $(basename "$setup") into $suite_win"
(cd "$(dirname "$setup")" &&
    as_user timeout 300 "$wine" cmd /c "${setup##*/} /S /D=$suite_win") >"$work/setup.log" 2>&1 ||
    true
mapfile -t installed <"$installed_list"
missing=""
for file in "${installed[@]}"; do [ -e "$suite/$file" ] || missing+=" $file"; done
if [ -n "$missing" ]; then
    flunk "the installer installed every file (missing:$missing)"
    finish
fi

mkdir -p "$suite/vostrel" "$suite/projects" "$work/delivered"
chown "$user:" "$work/delivered"
cp "$fake_module" "$suite/vostrel/vostrel.exe"
: >"$suite/projects/early.vsq"
: >"$suite/projects/late.vsq"
delivered_win=$(printf 'Z:%s' "${work//\//\\}\\delivered")
# Reports go to a folder (the Directory box and its path).
crlf 0 0 0 0 '' '' '' '' '' "$suite_win\\projects" 0 3 1 "$delivered_win" 0 0 \
    >"$timekeep/settings.set"
# rules_sg EARLY LATE: two daily rules of the stand-in module, early.vsq and
# late.vsq, at those times of today (H:M).
rules_sg() {
    local column width header row=1 name hour minute cell
    local -A at=([early]=$1 [late]=$2)
    crlf "11,5"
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
    for name in early late; do
        hour=${at[$name]%:*} minute=${at[$name]#*:}
        column=1
        for cell in "$name.vsq" Daily 1 Monday 1 January "$hour" "$minute" \
            "$suite_win\\projects\\$name.vsq" 0; do
            crlf "$column,$row,$cell"
            column=$((column + 1))
        done
        row=$((row + 1))
    done
}
# The first tick comes a minute after a start: near midnight the rules'
# minutes would pass into the next day. Start after midnight instead.
if [ $(($(date '+%-H*60+%-M'))) -ge 1425 ]; then
    sleep $((86400 - $(date '+%-H*3600+%-M*60+%-S') + 2))
fi
# The first starts below take about a minute: the early rule comes after them.
early=$(date -d '+3 min' '+%-H:%-M')
late=$(date -d '+6 min' '+%-H:%-M')
rules_sg "$early" "$late" >"$timekeep/rules.sg"
crlf 1 1 >"$timekeep/check.txt"
chown -R root:root "$suite" "$system_dir"
chmod -R go-w "$suite" "$system_dir"
listing() { find "$suite" -printf '%P %s %T@ %m\n' | sort; }

reg32 add 'HKCU\Software\Tellarin' /v RankDone /t REG_SZ /d 1 /f
reg32 add 'HKCU\Software\Tellarin' /v LastFinished /t REG_SZ /d 0 /f
module_env=(QUORVANE_FAKE_MODULE_JOURNAL="$store_win\\modules.log"
    QUORVANE_FAKE_MODULE_REPORTS="$store_win\\timekeep\\reports")

# run PROGRAM SECONDS [TITLE]: starts the installed program from its folder
# as the user, notes every visible top-level window it shows (wine names each
# window's X class after the program file) in $work/PROGRAM-windows as
# "id title", and ends it after SECONDS. With TITLE, any other window (a box
# at start) is answered with Return, so the run goes on past it.
run() {
    local program=$1 seconds=$2 title=${3:-} id name seen="$work/$1-windows" runner
    local -A answered=()
    : >"$seen"
    (cd "$suite/$program" && as_user timeout "$seconds" "$wine" "$program.exe" \
        >>"$work/$program.log" 2>&1) &
    runner=$!
    while kill -0 "$runner" 2>/dev/null; do
        for id in $(xdotool search --onlyvisible --class "^$program\.exe\$" 2>/dev/null); do
            name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
            printf '%s %s\n' "$id" "$name" >>"$seen"
            if [ -n "$title" ] && [ "$name" != "$title" ] && [ -z "${answered[$id]:-}" ]; then
                answered[$id]=1
                xdotool windowfocus "$id" key Return 2>/dev/null || true
            fi
        done
        sleep 0.3
    done
    wait "$runner" || true
    stop_wine
    sort -u -o "$seen" "$seen"
}
# only_window PROGRAM TITLE: its last run showed that one window and no other.
only_window() {
    if [ "$(wc -l <"$work/$1-windows")" -ne 1 ] ||
        [ "$(cut -d ' ' -f 2- "$work/$1-windows")" != "$2" ]; then
        say "$1 showed these windows (X id, title):" >&2
        cat "$work/$1-windows" >&2
        return 1
    fi
}
# wait_until H:M: the seconds from now to 70 s past that minute (at least 70).
wait_until() {
    local at=$((${1%:*} * 60 + ${1#*:})) now seconds
    now=$(date '+%-H*60+%-M')
    seconds=$(((at - now) * 60 + 70 - $(date '+%-S')))
    [ "$seconds" -lt 70 ] && seconds=70
    echo "$seconds"
}

# --- 2. first starts -----------------------------------------------------
run dustbane 12
check "dustbane's first start shows its main window and no other" \
    only_window dustbane 'Quorvane files cleaner'
run timekeep 30
check "timekeep's first start shows its main window and no other" \
    only_window timekeep 'Time scheduler'
check "timekeep made its recipient list in the VirtualStore copy" \
    grep -sqxF "\$common e-mail!"$'\r' "$store/timekeep/emproject.txt"
check "timekeep's reports folder is in the VirtualStore copy" test -d "$store/timekeep/reports"

# --- 3. the schedule runs, the real folder stays as it was ---------------
# A report a module left in the real folder while it ran elevated: this user
# cannot remove it.
mkdir -p "$timekeep/reports"
printf '<html>left elevated</html>\r\n' >"$timekeep/reports/elevated.vsq.html"
# The administrator's own log, which this user may not read: it is held for
# the run, neither saved nor copied into the store.
crlf '01.01.2026 10:00 the administrator was here' >"$timekeep/stat.txt"
chmod 600 "$timekeep/stat.txt"
listing >"$work/real-before"
say "timekeep: waiting for the minute tick of the early rule"
run timekeep "$(wait_until "$early")" 'Time scheduler'
check "timekeep started the module for the rule of its minute" \
    grep -sqF "RankDone started $suite_win\\projects\\early.vsq" "$store/modules.log"
check "the tick's saves landed in the store" \
    test -f "$store/timekeep/laststart.txt" -a -f "$store/timekeep/check.txt"
check "the log this user may not read was held: no store copy" \
    test ! -e "$store/timekeep/stat.txt"
# The copy's name starts with the date: "<date>-elevated.vsq.html".
delivered() { compgen -G "$work/delivered/*elevated.vsq.html" >/dev/null; }
not_delivered() { ! delivered; }
check "the report left elevated was delivered to the folder" delivered
listing >"$work/real-after"
check "nothing in the real suite folder changed" cmp -s "$work/real-before" "$work/real-after"
cmp -s "$work/real-before" "$work/real-after" ||
    diff "$work/real-before" "$work/real-after" | head -n 20 >&2 || true

# --- 4. a second start reads the store's copies --------------------------
as_user find "$work/delivered" -name '*elevated.vsq.html' -delete
say "timekeep: second start, waiting for the late rule"
run timekeep "$(wait_until "$late")" 'Time scheduler'
check "the second start ran the late rule" \
    grep -sqF "RankDone started $suite_win\\projects\\late.vsq" "$store/modules.log"
check "the second start did not run the rule that ran today again" \
    test "$(grep -cF "started $suite_win\\projects\\early.vsq" "$store/modules.log")" = 1
check "the report it could not remove was not delivered again" not_delivered
listing >"$work/real-after"
check "nothing in the real suite folder changed on the second start" \
    cmp -s "$work/real-before" "$work/real-after"

# --- 5. dustbane sweeps the store and tells what it could not delete ------
mkdir -p "$suite/Vostrel"
: >"$suite/Vostrel/kept.urls"
chmod -R go-w "$suite/Vostrel"
as_user mkdir -p "$store/Vostrel"
as_user touch "$store/Vostrel/leftover.urls"
say "dustbane: sweeping"
# An earlier sweep's "Don't ask again" lies in the user's VirtualStore copy of
# dustbane's folder, so Start sweeps at once. Preview has the keyboard when
# the window opens; Alt+S is Start.
as_user mkdir -p "$store/dustbane"
as_user sh -c "printf 'Start deletes without asking first.\r\n' >'$store/dustbane/noask.txt'"
(sleep 6 && press 'Quorvane files cleaner' alt+s) &
run dustbane 20
check "dustbane deleted the leftover in the store" test ! -e "$store/Vostrel/leftover.urls"
check "dustbane left the real-folder file the user may not delete" test -e "$suite/Vostrel/kept.urls"
check "dustbane showed no box" only_window dustbane 'Quorvane files cleaner'

# --- 6. update unelevated -------------------------------------------------
common="$drive_c/ProgramData/Quorvane"
as_user mkdir -p "$common"
as_user sh -c "printf 'quorvane-data#12 April 2026\r\n' >'$common/lastupd.dat'"
as_user sh -c "printf 'upd-2026-04-12\r\nQuorvane update list\r\n\r\nusual#05.05.2026#Search engine data for May\r\n' >'$common/newupd.dat'"
mkdir -p "$work/site"
printf 'upd-2026-05-05\r\nQuorvane update list\r\n\r\nusual#05.05.2026#Search engine data for May\r\n' \
    >"$work/site/newupd.dat"
printf 'old suite data\r\n' >"$system_dir/morvatel.dll"
python3 - "$work/site" <<'PY'
import os, random, sys, zipfile
site = sys.argv[1]
data = random.Random(2026).randbytes(300000)
with zipfile.ZipFile(os.path.join(site, "qorb.zip"), "w", zipfile.ZIP_DEFLATED) as archive:
    archive.writestr("data/qorb.upd", data)
PY
minisign -S -s "$signing_key" -m "$work/site/qorb.zip" -t "upd-2026-05-05" >/dev/null
python3 -u "$root/tests/servers/http_server.py" --root "$work/site" --log "$work/site.log" \
    >"$work/site.port" &
site=$!
for _ in $(seq 300); do
    [ -s "$work/site.port" ] && break
    sleep 0.05
done
module_env=()
reg32 add 'HKLM\Software\Tellarin' /v UpdateSite /t REG_SZ \
    /d "http://127.0.0.1:$(head -n 1 "$work/site.port")" /f
ls -la "$system_dir" >"$work/system-before"
say "update: pressing Update as the user"
press 'Database update - new data available' alt+u &
run update 40
# The main window, and then the box that says why nothing was installed.
check "update told the user (a box beside its window)" \
    test "$(wc -l <"$work/update-windows")" -ge 2
check "update installed nothing into the system folder" \
    test "$(cat "$system_dir/morvatel.dll")" = $'old suite data\r'
ls -la "$system_dir" >"$work/system-after"
check "update left no file behind in the system folder" \
    cmp -s "$work/system-before" "$work/system-after"
reg32 query 'HKLM\Software\Tellarin' /v CurrentUpdate || true
check "update recorded no update" bash -c "! grep -q upd-2026-05-05 '$work/reg.out'"
check "update claimed no success (lastupd.dat unchanged)" \
    grep -q '12 April 2026' "$common/lastupd.dat"

# --- 7. a suite outside Program Files ------------------------------------
# The installer leaves users only read and run on the programs' folders
# there, and lets them write the reports folder (icacls, which wine cannot
# apply: its rights are given here the Unix way). Nothing virtualizes that
# folder, so the programs keep this user's files in the store of their own.
suite_win='C:\Quorvane'
suite="$drive_c/Quorvane"
own_store="$drive_c/${local_appdata#[Cc]:\\}"
own_store="${own_store//\\//}/Quorvane/Store/C/Quorvane"
say "installing into $suite_win"
(cd "$(dirname "$setup")" &&
    as_user timeout 300 "$wine" cmd /c "${setup##*/} /S /D=$suite_win") >>"$work/setup.log" 2>&1 ||
    true
chown -R root:root "$suite"
chmod -R go-w "$suite"
chown -R "$user:" "$suite/timekeep/reports"
listing >"$work/outside-before"
run timekeep 30
check "outside Program Files, timekeep shows its main window and no other" \
    only_window timekeep 'Time scheduler'
check "outside Program Files, timekeep made its recipient list in its own store" \
    grep -sqxF "\$common e-mail!"$'\r' "$own_store/timekeep/emproject.txt"
# Here Start asks first (the question box bears its window's title), and
# Enter is its default, Delete.
(sleep 6 && press 'Quorvane files cleaner' alt+s && press_box 'Quorvane files cleaner' Return) &
run dustbane 20
check "outside Program Files, dustbane saved its lists in its own store" \
    test -f "$own_store/dustbane/dir.txt" -a -f "$own_store/dustbane/files.txt"
# no_box_but_the_question: dustbane showed its window and at most one more,
# its question, which bears the window's title (a quick answer may come
# between two looks for windows).
no_box_but_the_question() {
    if [ "$(cut -d ' ' -f 1 "$work/dustbane-windows" | sort -u | wc -l)" -gt 2 ] ||
        cut -d ' ' -f 2- "$work/dustbane-windows" | grep -qvxF 'Quorvane files cleaner'; then
        say "dustbane showed these windows (X id, title):" >&2
        cat "$work/dustbane-windows" >&2
        return 1
    fi
}
check "dustbane showed no box there but its question" no_box_but_the_question
listing >"$work/outside-after"
check "nothing in the real folder outside Program Files changed" \
    cmp -s "$work/outside-before" "$work/outside-after"
cmp -s "$work/outside-before" "$work/outside-after" ||
    diff "$work/outside-before" "$work/outside-after" | head -n 20 >&2 || true
finish
