#!/usr/bin/env bash
# Prepares a demo suite folder (build/demo/dustbane) with module folders full
# of the leftovers the cleaner removes, beside files it must keep, and starts
# the cleaner from its own folder inside it. Each run starts from a fresh copy.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
demo="$root/build/demo/dustbane"
program="$root/build/default/dustbane/dustbane"

if [ ! -x "$program" ]; then
    echo "demo: $program is not built; run scripts/run dustbane" >&2
    exit 1
fi

rm -rf -- "$demo"
mkdir -p "$demo/dustbane"

# leftover <path below the suite> <size in KiB>
leftover() {
    local folder="$demo/${1%/*}"
    [ -d "$folder" ] || mkdir -p "$folder"
    head -c "$(($2 * 1024))" /dev/zero >"$demo/$1"
}

# Module folders spelled as the modules make them; the cleaner finds them
# whatever their case.
for module in orbesque caldrune mirvolk pandrik tessaly brundel ziffrane vostrel quandrel \
    hollumbe felvoran; do
    leftover "$module/$module.exe" 64  # the module itself: kept
    leftover "$module/settings.ini" 1  # kept
done

leftover orbesque/project1.progr 12
leftover orbesque/sites.urls 40
leftover orbesque/tempxls/report1.xls 512
leftover orbesque/tempxls/report2.xls 384
leftover caldrune/Download/page.htm 96
leftover caldrune/Download/img/logo.gif 24
leftover caldrune/tmp/session.tmp 8
leftover mirvolk/keywords.kw 20
leftover mirvolk/words.lst 16
leftover mirvolk/tempxls/export.xls 256
leftover pandrik/base.sg 32
leftover pandrik/old.rec 48
leftover pandrik/competit/rival1.dat 200
leftover pandrik/competit/2025/rival2.dat 180
leftover pandrik/hist1/day1.his 64
leftover pandrik/hist2/day2.his 64
leftover pandrik/prevsearch/query.txt 4
leftover tessaly/sites.urls 12
leftover tessaly/tempxls/t.xls 300
leftover brundel/tempxls/b.xls 128
leftover ziffrane/links.urls 16
leftover ziffrane/found.lst 8
leftover ziffrane/report.html 72
leftover ziffrane/tempxls/z.xls 256
leftover vostrel/sites.urls 12
leftover vostrel/queries.kw 6
leftover vostrel/hist/2025-11/ranks.his 400
leftover vostrel/hist/2025-12/ranks.his 420
leftover vostrel/prev/p.dat 40
leftover vostrel/prevsearch/s.dat 40
leftover vostrel/prevsearchurl/u.dat 40
leftover vostrel/tempxls/v.xls 160
leftover quandrel/temp/q.tmp 32
leftover hollumbe/rules.sg 4
leftover hollumbe/saved.rec 24
leftover hollumbe/pages.lst 10
leftover hollumbe/pages.urls 10
leftover hollumbe/tempxls/h.xls 90
leftover hollumbe/hist1/a.his 30
leftover hollumbe/hist2/b.his 30
leftover hollumbe/prevsearch/c.dat 30
leftover felvoran/sites.urls 14
leftover felvoran/job.progr 6
for i in $(seq 1 40); do
    leftover "vostrel/tempxls/batch/sheet$i.xls" 8
done

echo "demo: suite folder $demo; the cleaner runs in $demo/dustbane"
cd "$demo/dustbane"
exec "$program"
