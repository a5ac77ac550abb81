# Sourced by the build scripts (with $root set): compiles go through ccache,
# whose cache lies outside the checkout (~/.cache/ccache) and serves every
# clone of the project alike, as paths are taken relative to the checkout.
if command -v ccache >/dev/null 2>&1; then
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
