# The C++ runtime and Qt DLLs of the MinGW build. Elsewhere the system's
# loader finds them, and quorvane_deploy_qt does nothing.
if(NOT MINGW)
    function(quorvane_deploy_qt target)
    endfunction()
    return()
endif()

#
# Qt's DLLs are linked against the compiler's runtime DLLs (libstdc++-6,
# libgcc_s_seh-1, libwinpthread-1), so a program that links Qt takes the
# runtime as DLLs too: one libstdc++ per process, whose objects and exceptions
# may cross between our code and Qt's. Every other program links the runtime
# statically and runs alone wherever it is copied (the stand-in module, the
# registry tool, the argument probe).
#
# Qt6::Core marks its users; the mark travels with the link like any usage
# requirement, and the static switch is given only to executables without it.
if(TARGET Qt6::Core)
    set_property(TARGET Qt6::Core PROPERTY INTERFACE_QUORVANE_SHARED_RUNTIME ON)
    set_property(TARGET Qt6::Core APPEND PROPERTY COMPATIBLE_INTERFACE_BOOL
                                                  QUORVANE_SHARED_RUNTIME)
endif()
target_link_options(quorvane_settings INTERFACE
    "$<$<AND:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>,$<NOT:$<BOOL:$<TARGET_PROPERTY:QUORVANE_SHARED_RUNTIME>>>>:-static>")

# The runtime DLLs of the compiler in use.
set(QUORVANE_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}" OR NOT EXISTS "${found}")
        message(FATAL_ERROR "The compiler's ${dll} is not found")
    endif()
    list(APPEND QUORVANE_RUNTIME_DLLS "${found}")
endforeach()

# quorvane_deploy_qt(<target> [TEST]): after each link, puts beside the
# program what it needs to start: the runtime and Qt DLLs (with TEST, Qt Test
# too), the platform plugins (windows for the desktop, offscreen for the
# tests) and, where Qt has it, the native style.
function(quorvane_deploy_qt target)
    cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
    set(dir $<TARGET_FILE_DIR:${target}>)
    set(dlls ${QUORVANE_RUNTIME_DLLS})
    foreach(module Core Gui Widgets)
        list(APPEND dlls $<TARGET_FILE:Qt6::${module}>)
    endforeach()
    if(ARG_TEST)
        list(APPEND dlls $<TARGET_FILE:Qt6::Test>)
    endif()
    set(commands
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dlls} ${dir}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/platforms
        COMMAND ${CMAKE_COMMAND} -E copy_if_different
                $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
                $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin> ${dir}/platforms)
    if(TARGET Qt6::QWindowsVistaStylePlugin)
        list(APPEND commands
            COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/styles
            COMMAND ${CMAKE_COMMAND} -E copy_if_different
                    $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> ${dir}/styles)
    endif()
    add_custom_command(TARGET ${target} POST_BUILD ${commands} VERBATIM)
endfunction()
