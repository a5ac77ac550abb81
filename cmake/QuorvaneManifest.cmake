# quorvane_add_manifest(<target> <asInvoker|requireAdministrator>)
#
# Embeds an application manifest in a Windows program: the Windows versions
# it was made for, Common Controls 6 and the execution level it asks for.
# The manifest goes in through a resource script, which windres (MinGW) and
# rc.exe (MSVC) both compile. Elsewhere it does nothing.
#
# The MSVC linker would add a manifest of its own under the same resource
# number, so it is told not to. Debian's MinGW toolchain links none; one
# that links a default manifest (default-manifest.o) has it dropped by the
# linker in favour of the program's own.
function(quorvane_add_manifest target level)
    if(NOT WIN32)
        return()
    endif()
    if(NOT level MATCHES "^(asInvoker|requireAdministrator)$")
        message(FATAL_ERROR "quorvane_add_manifest: unknown execution level ${level}")
    endif()
    set(QUORVANE_MANIFEST_PROGRAM ${target})
    set(QUORVANE_MANIFEST_LEVEL ${level})
    set(QUORVANE_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}-manifest.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest.in
                   ${QUORVANE_MANIFEST_FILE} @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program-manifest.rc.in ${script} @ONLY)
    # The resource compiler does not tell the build which files a script
    # pulls in.
    set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS ${QUORVANE_MANIFEST_FILE})
    target_sources(${target} PRIVATE ${script})
    if(MSVC)
        target_link_options(${target} PRIVATE /MANIFEST:NO)
    endif()
endfunction()
