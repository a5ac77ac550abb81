# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64).
#
# The posix thread flavour of the compiler gives the full C++ thread library.
# QUORVANE_MINGW_PREFIX (a cache or environment variable) names the folder
# that scripts/mingw-libs.sh fills with Qt, libcurl, libzip and zlib built
# for this target; packages are searched there and in the compiler's own root.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUORVANE_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${QUORVANE_MINGW_TRIPLET}-gcc-posix
                                    ${QUORVANE_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${QUORVANE_MINGW_TRIPLET}-g++-posix
                                      ${QUORVANE_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${QUORVANE_MINGW_TRIPLET}-windres)

if(NOT QUORVANE_MINGW_PREFIX AND DEFINED ENV{QUORVANE_MINGW_PREFIX})
    set(QUORVANE_MINGW_PREFIX "$ENV{QUORVANE_MINGW_PREFIX}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVANE_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${QUORVANE_MINGW_TRIPLET} ${QUORVANE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# How the C++ runtime is linked is the project's choice, per program
# (cmake/QuorvaneSettings.cmake): statically where Qt is not linked, as a DLL
# where it is.

# Test programs run under wine64 where it is installed (Debian keeps its
# loader off the PATH); ctest then needs WINEPREFIX set, as
# scripts/windows-test does.
find_program(QUORVANE_WINE64 NAMES wine64 PATHS /usr/lib/wine)
if(QUORVANE_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVANE_WINE64})
endif()
