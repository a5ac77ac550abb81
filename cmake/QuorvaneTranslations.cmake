# quorvane_add_russian(<target> <program>)
#
# Embeds the program's Russian translation in <target> as
# ":/i18n/<program>_ru.qm", the one file the program loads. lrelease makes it
# from the program's own translations/<program>_ru.ts and from
# translations/gui_common_ru.ts, which holds the texts of the windows' shared
# code (gui_common) once for all three programs.
function(quorvane_add_russian target program)
    set(sources ${PROJECT_SOURCE_DIR}/translations/${program}_ru.ts
                ${PROJECT_SOURCE_DIR}/translations/gui_common_ru.ts)
    set(qm ${CMAKE_CURRENT_BINARY_DIR}/i18n/${program}_ru.qm)
    add_custom_command(OUTPUT ${qm}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/i18n
        COMMAND Qt6::lrelease -silent ${sources} -qm ${qm}
        DEPENDS ${sources}
        VERBATIM)
    qt_add_resources(${target} ${program}_translations
        PREFIX /i18n
        BASE ${CMAKE_CURRENT_BINARY_DIR}/i18n
        FILES ${qm})
endfunction()
