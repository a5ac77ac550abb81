#!/usr/bin/env bash
# Prepares a demo suite folder in build/demo/timekeep and starts the
# scheduler on it: the shipped lists, a few rules due within minutes, stand-in
# modules in the module folders and a registry store with their done flags
# set. Extra arguments go to the scheduler (e.g. -min).
#
#   build/demo/timekeep/
#     registry/                the registry store (QUORVANE_REGISTRY_DIR)
#     suite/timekeep/          the scheduler's own folder, its working directory
#     suite/vostrel/vostrel    stand-in modules (tools/fake-module), one per module
#     suite/projects/          the project files the rules name
#
# Run it after the build (scripts/run does both). The rules start one per
# minute tick: watch them turn from yellow to green and the log fill. Press
# "Run On Demand projects" to queue the on-demand rule.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/default"
demo="$root/build/demo/timekeep"
suite="$demo/suite"
scheduler="$suite/timekeep"

for program in timekeep/timekeep tools/fake-module/fake-module tools/suitereg/suitereg; do
    if [ ! -x "$build/$program" ]; then
        echo "demo: $build/$program is missing; build first (scripts/build.sh)." >&2
        exit 1
    fi
done

rm -rf "$demo"
mkdir -p "$scheduler" "$suite/projects" "$demo/registry"

# Every file the scheduler reads is a line list with CR LF line ends.
crlf() { sed 's/$/\r/'; }

cp "$root"/timekeep/data/{type,week,month}.txt "$scheduler/"
# settings.set: sixteen lines; pause 3, last project folder, and reports
# copied to a folder of the demo, so the modules leave reports and the
# minute tick delivers them there.
mkdir -p "$demo/report-copies"
# With QUORVANE_DEMO_MAIL=1 the reports are mailed as well, the secure way
# (STARTTLS with a log-in), as the settings dialog's picture shows them.
if [ "${QUORVANE_DEMO_MAIL:-0}" = 1 ]; then
    printf '%s\n' 0 0 1 0 reports mail.example.com reports@example.com '' '' "$suite/projects" 0 3 1 \
        "$demo/report-copies" 0 0 | crlf >"$scheduler/settings.set"
    printf '%s\n' 1 1 587 1 reports '' | crlf >"$scheduler/securemail.set"
else
    printf '%s\n' 0 0 0 0 '' '' '' '' '' "$suite/projects" 0 3 1 "$demo/report-copies" 0 0 |
        crlf >"$scheduler/settings.set"
fi

# The modules: one stand-in program copied under each module's name; it takes
# its done flag from its own name.
for module in vostrel pandrik hollumbe ziffrane; do
    mkdir -p "$suite/$module"
    cp "$build/tools/fake-module/fake-module" "$suite/$module/$module"
done

export QUORVANE_REGISTRY_DIR="$demo/registry"
export QUORVANE_FAKE_MODULE_SECONDS=${QUORVANE_FAKE_MODULE_SECONDS:-20}
export QUORVANE_FAKE_MODULE_JOURNAL="$demo/modules.log"
suitereg="$build/tools/suitereg/suitereg"
"$suitereg" set HKCU 'SOFTWARE\Tellarin' LastFinished 0
for flag in RankDone LinkDone IndexDone PrDone; do
    "$suitereg" set HKCU 'SOFTWARE\Tellarin' "$flag" 1
done
# Where "Run on startup" writes; it is opened, never created.
"$suitereg" set HKCU 'SOFTWARE\Microsoft\Windows\CurrentVersion\Run' 'Demo placeholder' ''
"$suitereg" delete HKCU 'SOFTWARE\Microsoft\Windows\CurrentVersion\Run' 'Demo placeholder'

# Rules due one, two and three minutes from now (the first minute tick comes
# a minute after the start), an on-demand rule, and one switched off.
at() { date -d "+$1 min" '+%-H %-M'; }
read -r h1 m1 < <(at 1)
read -r h2 m2 < <(at 2)
read -r h3 m3 < <(at 3)
weekday=$(sed -n "$(date +%u)p" "$scheduler/week.txt" | tr -d '\r')
type_of() { sed -n "$1p" "$scheduler/type.txt" | tr -d '\r'; }
month1=$(sed -n 1p "$scheduler/month.txt" | tr -d '\r')

# project | type line | day | weekday | days | month | hour | minute | enabled
rules=(
    "ranking.vsq|1|1|Monday|1|$month1|$h1|$m1|1"
    "links.pdq|1|1|Monday|1|$month1|$h2|$m2|1"
    "weekly-index.hbq|2|1|$weekday|1|$month1|$h3|$m3|1"
    "asked.zfq|6|1|Monday|1|$month1|0|1|1"
    "monthly.vsq|3|$(date +%-d)|Monday|1|$month1|0|1|0"
)
{
    echo "11,$((${#rules[@]} + 3))"
    for column in 0 1 2 3 4 5 6 7 8 9 10; do
        width=64
        [ "$column" -eq 0 ] && width=24
        [ "$column" -eq 10 ] && width=0
        echo "cw $column,$width"
    done
    column=0
    for header in '' Project Type Day 'D. of week' Days Month Hour Minute Path ''; do
        [ -n "$header" ] && echo "$column,0,$header"
        column=$((column + 1))
    done
    row=1
    for rule in "${rules[@]}"; do
        IFS='|' read -r project type day weekday_cell days month hour minute enabled <<<"$rule"
        path="$suite/projects/$project"
        : >"$path"
        cells=("$project" "$(type_of "$type")" "$day" "$weekday_cell" "$days" "$month" "$hour"
            "$minute" "$path" 0)
        for column in 1 2 3 4 5 6 7 8 9 10; do
            echo "$column,$row,${cells[$((column - 1))]}"
        done
        row=$((row + 1))
    done
} | crlf >"$scheduler/rules.sg"
for rule in "${rules[@]}"; do
    echo "${rule##*|}"
done | crlf >"$scheduler/check.txt"

# The program makes its own folder its working directory, so it runs from a
# copy in the scheduler's folder.
cp "$build/timekeep/timekeep" "$scheduler/timekeep"
echo "demo: suite folder $suite; module runs are journalled in $demo/modules.log"
exec "$scheduler/timekeep" "$@"
