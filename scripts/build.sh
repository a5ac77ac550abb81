#!/usr/bin/env bash
# Configures and builds the default preset (build/default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/lib/compiler-cache.sh
cmake --preset default >/dev/null
cmake --build --preset default
