# Runs a Qt Test program under the emulator with its log in a file, then
# prints the log: under wine a Qt Test program writes its console output to
# wine's console, where ctest never sees it.
#   cmake -DEMULATOR=<wine64> -DPROGRAM=<test.exe> -P run_qtest.cmake
get_filename_component(name "${PROGRAM}" NAME_WE)
set(log "${name}.log")
file(REMOVE "${log}")
execute_process(COMMAND "${EMULATOR}" "${PROGRAM}" -o "${log},txt"
                RESULT_VARIABLE result)
if(EXISTS "${log}")
    file(READ "${log}" text)
    message("${text}")
endif()
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name} failed: ${result}")
endif()
