#!/usr/bin/env bash
# Prepares a demo for the updater under build/demo/update and starts it there:
# a suite folder with the updater's own folder as the working directory, a
# shared data folder with lastupd.dat and newupd.dat, a system directory with
# an old data file, a registry store with HKEY_LOCAL_MACHINE\SOFTWARE\Tellarin,
# and a local update site (Python's http.server on a free loopback port)
# serving qorb.zip (holding qorb.upd), its signature made with the build's key
# and a fresh newupd.dat. The site stops
# when the updater ends. Each run starts from a fresh copy.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
demo="$root/build/demo/update"
build="$root/build/default"
program="$root/build/default/update/update"
suitereg="$root/build/default/tools/suitereg/suitereg"
python=/usr/bin/python3

for needed in "$program" "$suitereg"; do
    if [ ! -x "$needed" ]; then
        echo "demo: $needed is not built; run scripts/run update" >&2
        exit 1
    fi
done

rm -rf -- "$demo"
mkdir -p "$demo/suite/update" "$demo/common/Quorvane" "$demo/system" "$demo/registry" \
    "$demo/site"

crlf() { printf '%s\r\n' "$@"; }

# What the suite wrote at its last update.
crlf "quorvane-data#12 April 2026" >"$demo/common/Quorvane/lastupd.dat"
crlf "upd-2026-04-12" "Quorvane update list" "" \
    "usual#12.04.2026#Search engine data for April" \
    "critical#20.04.2026#Security fix: download the new setup from the website" \
    "NEW VERSION#28.04.2026#Version 3.2 with the new #1 ranking report" \
    "usual#05.05.2026#Search engine data for May" >"$demo/common/Quorvane/newupd.dat"
printf 'old suite data\n' >"$demo/system/morvatel.dll"

export QUORVANE_COMMON_APPDATA="$demo/common"
export QUORVANE_SYSTEM_DIR="$demo/system"
export QUORVANE_REGISTRY_DIR="$demo/registry"
"$suitereg" set HKLM 'SOFTWARE\Tellarin' CurrentUpdate upd-2026-04-12

# The update site: the archive (the data file inside a folder, as the
# vendor packs it) and the fresh list.
crlf "upd-2026-05-05" "Quorvane update list" "" \
    "usual#05.05.2026#Search engine data for May" >"$demo/site/newupd.dat"
"$python" - "$demo/site" <<'PY'
import os, random, sys, zipfile
site = sys.argv[1]
# Data that does not compress, so the gauge has some way to go.
data = random.Random(2026).randbytes(900000)
with zipfile.ZipFile(os.path.join(site, "qorb.zip"), "w", zipfile.ZIP_DEFLATED) as archive:
    archive.writestr("data/qorb.upd", data)
    archive.writestr("readme.txt", "Quorvane data update of 5 May 2026\r\n")
PY
# Signed as the vendor signs, with the build's own key (its updater trusts
# no other): the trusted comment is the list's first line.
minisign -S -s "$build/update-signing/test.key" -m "$demo/site/qorb.zip" -t "upd-2026-05-05" \
    >/dev/null

# Port 0: the server picks a free port and prints it.
"$python" -u - "$demo/site" >"$demo/site.port" 2>"$demo/site.log" <<'PY' &
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
print(server.server_address[1])
server.serve_forever()
PY
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT

for _ in $(seq 100); do
    [ -s "$demo/site.port" ] && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "demo: the update site did not start:" >&2
        cat "$demo/site.log" >&2
        exit 1
    fi
    sleep 0.05
done
port=$(head -n 1 "$demo/site.port")
export QUORVANE_UPDATE_SITE="http://127.0.0.1:$port"

echo "demo: update site $QUORVANE_UPDATE_SITE, suite folder $demo/suite"
echo "demo: after an update: $demo/system/morvatel.dll, and"
echo "      $suitereg get HKLM 'SOFTWARE\\Tellarin' CurrentUpdate  (with QUORVANE_REGISTRY_DIR=$demo/registry)"
cd "$demo/suite/update"
"$program"
