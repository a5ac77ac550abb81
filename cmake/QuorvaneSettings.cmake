# The one INTERFACE target that carries the language standard, warnings and
# defines; every target of the project links it.
add_library(quorvane_settings INTERFACE)
add_library(quorvane::settings ALIAS quorvane_settings)

target_compile_features(quorvane_settings INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)

if(MSVC)
    target_compile_options(quorvane_settings INTERFACE /W4 /utf-8 /permissive-)
else()
    target_compile_options(quorvane_settings INTERFACE -Wall -Wextra -Wpedantic)
endif()

if(WIN32)
    target_compile_definitions(quorvane_settings INTERFACE UNICODE _UNICODE NOMINMAX
                                                           WIN32_LEAN_AND_MEAN)
endif()

configure_file(${PROJECT_SOURCE_DIR}/cmake/suite_defaults.h.in
               ${PROJECT_BINARY_DIR}/generated/quorvane/suite_defaults.h @ONLY)
target_include_directories(quorvane_settings INTERFACE
    ${PROJECT_SOURCE_DIR}
    ${PROJECT_BINARY_DIR}/generated)

# Sanitizers for the debug preset.
option(QUORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(QUORVANE_SANITIZE AND NOT MSVC)
    target_compile_options(quorvane_settings INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(quorvane_settings INTERFACE -fsanitize=address,undefined)
endif()

# The fuzz build (preset "fuzz", clang only): everything is instrumented for
# libFuzzer's coverage and checked by AddressSanitizer and
# UndefinedBehaviorSanitizer; only the fuzz targets link libFuzzer's driver.
if(QUORVANE_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "The fuzz targets need clang (cmake --preset fuzz)")
    endif()
    target_compile_options(quorvane_settings INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(quorvane_settings INTERFACE -fsanitize=address,undefined)
endif()
