# The key that update archives are checked against is fixed when the program
# is built; nothing read at run time can name another.
#
# QUORVANE_UPDATE_PUBLIC_KEY is the base64 line of a minisign public key (the
# second line of the file "minisign -G" writes). Left empty, the build makes
# a key pair of its own in update-signing/ below the build folder (test.pub,
# and test.key without a password), builds that public key in and lets the
# tests, the demo and the installer's smoke run sign with the secret one.
set(QUORVANE_UPDATE_PUBLIC_KEY "" CACHE STRING
    "The vendor's update signing key: the second line of its minisign public key file")

set(QUORVANE_UPDATE_SIGNING_DIR ${PROJECT_BINARY_DIR}/update-signing)
set(QUORVANE_UPDATE_SECRET_KEY "")
if(QUORVANE_UPDATE_PUBLIC_KEY STREQUAL "")
    set(public_file ${QUORVANE_UPDATE_SIGNING_DIR}/test.pub)
    set(secret_file ${QUORVANE_UPDATE_SIGNING_DIR}/test.key)
    if(NOT EXISTS ${public_file} OR NOT EXISTS ${secret_file})
        find_program(QUORVANE_MINISIGN minisign REQUIRED)
        file(MAKE_DIRECTORY ${QUORVANE_UPDATE_SIGNING_DIR})
        file(REMOVE ${public_file} ${secret_file})
        execute_process(
            COMMAND ${QUORVANE_MINISIGN} -G -W -p ${public_file} -s ${secret_file}
            RESULT_VARIABLE made OUTPUT_QUIET)
        if(NOT made EQUAL 0)
            message(FATAL_ERROR "minisign could not make the build's signing key pair")
        endif()
    endif()
    file(STRINGS ${public_file} public_lines)
    list(GET public_lines 1 QUORVANE_UPDATE_PUBLIC_KEY_IN_USE)
    set(QUORVANE_UPDATE_SECRET_KEY ${secret_file})
else()
    set(QUORVANE_UPDATE_PUBLIC_KEY_IN_USE "${QUORVANE_UPDATE_PUBLIC_KEY}")
    if(QUORVANE_BUILD_TESTS)
        message(FATAL_ERROR "The tests sign updates with the build's own key: configure a build "
                            "with the vendor's key with -DQUORVANE_BUILD_TESTS=OFF")
    endif()
endif()
if(NOT QUORVANE_UPDATE_PUBLIC_KEY_IN_USE MATCHES "^[A-Za-z0-9+/]+=*$")
    message(FATAL_ERROR "QUORVANE_UPDATE_PUBLIC_KEY is no minisign public key line")
endif()

# libsodium checks the signatures: Debian's package here, the static build of
# scripts/mingw-libs.sh in QUORVANE_MINGW_PREFIX for Windows.
find_path(QUORVANE_SODIUM_INCLUDE sodium.h REQUIRED)
if(WIN32)
    find_library(QUORVANE_SODIUM_LIBRARY NAMES libsodium.a sodium REQUIRED)
else()
    find_library(QUORVANE_SODIUM_LIBRARY NAMES sodium REQUIRED)
endif()
add_library(quorvane_sodium INTERFACE)
add_library(quorvane::sodium ALIAS quorvane_sodium)
target_include_directories(quorvane_sodium SYSTEM INTERFACE ${QUORVANE_SODIUM_INCLUDE})
target_link_libraries(quorvane_sodium INTERFACE ${QUORVANE_SODIUM_LIBRARY})
if(WIN32)
    target_compile_definitions(quorvane_sodium INTERFACE SODIUM_STATIC)
endif()
