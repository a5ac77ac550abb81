#!/usr/bin/env bash
# Builds the libraries the Windows build links against (zlib, libzip,
# libcurl with Schannel, libsodium, Qt 6 qtbase) for x86_64-w64-mingw32 from Debian's
# own source packages, into a cache folder outside the checkout.
#
# The cache folder is keyed by the build options in this script and the
# versions of the packages involved, so a change of any of them builds anew
# and an unchanged machine reuses the result. Prints the prefix on stdout.
#
#   QUORVANE_MINGW_CACHE   cache root (default: ~/.cache/quorvane/mingw)
#   QUORVANE_MINGW_JOBS    parallel compile jobs (default: number of cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs=${QUORVANE_MINGW_JOBS:-$(nproc)}
cache_root=${QUORVANE_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvane/mingw}

say() { echo "mingw-libs: $*" >&2; }

# Host Qt tools (moc, rcc, uic) must match the target qtbase exactly, so the
# host's Qt is part of what the build needs.
"$root/scripts/install-deps.sh" --windows >&2

sources=(zlib libzip curl libsodium qt6-base)
# A binary package of each source, to read the version without deb-src.
binaries=(zlib1g-dev libzip-dev libcurl4-openssl-dev libsodium-dev qt6-base-dev g++-mingw-w64-x86-64-posix)
versions=$(for package in "${binaries[@]}"; do
    echo "$package $(apt-cache policy "$package" | awk '/Candidate:/ {print $2}')"
done)
# The key: every build option below and every version above.
key=$( { grep -E '^[[:space:]]+-(D|-)' "$0"; echo "$versions"; } | sha256sum | cut -c1-16)
prefix="$cache_root/$key"

if [ -f "$prefix/.complete" ]; then
    say "using the cached libraries in $prefix"
    echo "$prefix"
    exit 0
fi

say "building the libraries into $prefix (the first time takes most of an hour)"
work="$cache_root/work-$key"
rm -rf "$prefix" "$work"/build-*
mkdir -p "$work" "$prefix"

# deb-src entry for the suites the machine already uses. The security
# archive is left out: its mirror serves binary packages only, and a source
# entry there makes apt-get source ask for files it cannot have.
src_list=/etc/apt/sources.list.d/quorvane-deb-src.sources
if ! apt-get source --print-uris zlib >/dev/null 2>&1; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    say "adding $src_list"
    for file in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list; do
        [ -f "$file" ] || continue
        [ "$file" = "$src_list" ] && continue
        if [[ "$file" == *.sources ]]; then
            awk 'BEGIN { RS = ""; ORS = "\n\n" }
                 !/security/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file"
        else
            grep -v security "$file" | sed -n -e 's/^deb /deb-src /p' |
                awk '{ print "Types: deb-src\nURIs: " $2 "\nSuites: " $3 "\nComponents: " $4 "\n" }'
        fi
    done | $sudo tee "$src_list" >/dev/null
    $sudo apt-get update -q >&2
fi

cd "$work"
src_dir() { find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n 1; }
for source in "${sources[@]}"; do
    [ -n "$(src_dir "$source")" ] && continue
    say "fetching the source of $source"
    apt-get source -q "$source" >&2
done

cmake_cross() {
    local name=$1 source=$2
    shift 2
    cmake -G Ninja -S "$source" -B "$work/build-$name" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" \
        -DQUORVANE_MINGW_PREFIX="$prefix" \
        "$@" >&2
    cmake --build "$work/build-$name" --parallel "$jobs" >&2
    cmake --install "$work/build-$name" >&2
}

started=$SECONDS
say "zlib"
# Only the static library: Debian's repacked source lacks the resource file
# of the DLL, and the programs link zlib statically anyway.
zlib_src=$(src_dir zlib)
cmake -G Ninja -S "$zlib_src" -B "$work/build-zlib" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$work/build-zlib" --target zlibstatic --parallel "$jobs" >&2
mkdir -p "$prefix/include" "$prefix/lib"
cp "$zlib_src/zlib.h" "$work/build-zlib/zconf.h" "$prefix/include/"
cp "$work/build-zlib/libzlibstatic.a" "$prefix/lib/libz.a"

say "libzip"
cmake_cross libzip "$(src_dir libzip)" -DBUILD_SHARED_LIBS=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF

say "curl (Schannel)"
cmake_cross curl "$(src_dir curl)" -DBUILD_SHARED_LIBS=OFF -DCURL_STATICLIB=ON \
    -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF \
    -DCURL_USE_LIBPSL=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF \
    -DCURL_ZSTD=OFF -DCURL_ZLIB=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON \
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none
say "zlib, libzip and curl took $((SECONDS - started)) s"

# Only the signature check of the updater uses it: the static library, with
# the minimal API (Ed25519 and BLAKE2b are in it), built by its own configure
# script, which knows MinGW.
say "libsodium"
sodium_started=$SECONDS
sodium_src=$(src_dir libsodium)
# Debian's source carries no generated configure script.
[ -x "$sodium_src/configure" ] || (cd "$sodium_src" && autoreconf -fi >&2)
mkdir -p "$work/build-libsodium"
(cd "$work/build-libsodium" && "$sodium_src/configure" --host=x86_64-w64-mingw32 \
    --prefix="$prefix" \
    --disable-shared --enable-static --enable-minimal --disable-pie \
    --disable-dependency-tracking >&2 &&
    make -j"$jobs" >&2 && make install >&2)
say "libsodium took $((SECONDS - sodium_started)) s"

# Only what the programs load is built. The text is Latin and Cyrillic, which
# the font engines set without HarfBuzz's shaping; the Direct2D platform
# plugin (direct2d1_1) would compile the Windows one a second time, while
# direct2d itself stays, as the DirectWrite font engine needs it; PDF,
# Markdown, ODF and
# the undo framework are used by no program. FreeType stays: the offscreen
# platform the window tests run on draws with it on Windows.
say "qtbase (Core, Gui, Widgets, Test; windows and offscreen platforms)"
qt_started=$SECONDS
cmake_cross qtbase "$(src_dir qt6-base)" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DQT_BUILD_BENCHMARKS=OFF -DQT_BUILD_MANUAL_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_openssl=OFF \
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
    -DFEATURE_harfbuzz=OFF -DFEATURE_direct2d1_1=OFF -DFEATURE_pdf=OFF \
    -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF \
    -DFEATURE_textodfwriter=OFF -DFEATURE_undocommand=OFF -DFEATURE_undostack=OFF \
    -DFEATURE_undogroup=OFF -DFEATURE_undoview=OFF \
    -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON
say "qtbase took $((SECONDS - qt_started)) s"

echo "$versions" >"$prefix/versions.txt"
touch "$prefix/.complete"
rm -rf "$work"
# Older keys are of no further use.
find "$cache_root" -mindepth 1 -maxdepth 1 -not -name "$key" -exec rm -rf {} +
say "done in $((SECONDS - started)) s"
echo "$prefix"
