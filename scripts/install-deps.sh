#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Non-interactive, skips what is already there; safe to run again.
#   install-deps.sh [--windows] [PACKAGE...]
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build pkg-config ccache
    # libraries
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libgl-dev
    libcurl4-openssl-dev libzip-dev libsodium-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    python3 tinyproxy dovecot-pop3d python3-aiosmtpd openssl minisign
    xvfb xauth zip unzip curl
    # a zone with clock changes for the next-run tests
    tzdata
    # fuzzing: clang with libFuzzer and the sanitizers' runtime
    clang libclang-rt-14-dev
)
# --windows adds what the Windows build, its libraries, its tests under wine
# and its installer need (wine64 itself is asked for apart: a machine may
# have no wine, and then only the tests under wine cannot run).
windows_packages=(
    g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix dpkg-dev qt6-base-dev-tools
    googletest nsis xdotool imagemagick fonts-dejavu-core
    # libsodium's source for MinGW comes without its configure script
    autoconf automake libtool
)
for arg in "$@"; do
    if [ "$arg" = --windows ]; then
        packages+=("${windows_packages[@]}")
    else
        packages+=("$arg")
    fi
done

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        sudo="sudo"
    else
        echo "install-deps: these packages are missing and this user cannot install them: ${missing[*]}" >&2
        exit 1
    fi
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Package services (dovecot, tinyproxy) must not start: the tests start
# their own copies on loopback.
policy=/usr/sbin/policy-rc.d
made_policy=""
if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
    $sudo chmod +x "$policy"
    made_policy=1
fi
cleanup() { if [ -n "$made_policy" ]; then $sudo rm -f "$policy"; fi; }
trap cleanup EXIT

if ! $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"; then
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
