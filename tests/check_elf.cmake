# cmake -DREADELF=<readelf> -DEXECUTABLE=<paros> -DOBJECT=<its main.cpp.o> -DLIBC=<the libc.a it links>
#     -P check_elf.cmake
# A static Linux paros must start on any Linux of its architecture, whatever its C library, and
# keep its hardening: no program interpreter; position-independent; its relocations all made at
# start-up and then read-only (RELRO with BIND_NOW); a stack that cannot be executed; and its
# own code built with the stack protector, which its arrays call for, and with every call that
# the C library has a fortified version of made to that version.
cmake_policy(VERSION 3.25)

# readelf's words are translated in other locales.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C.UTF-8 "${READELF}" -W --file-header --program-headers
    --dynamic "${EXECUTABLE}" OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C.UTF-8 "${READELF}" -W --syms "${OBJECT}"
    OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C.UTF-8 "${READELF}" -W --syms "${LIBC}"
    OUTPUT_VARIABLE library COMMAND_ERROR_IS_FATAL ANY)

foreach(check IN ITEMS
        "Type: +DYN !position-independent"
        "\n +GNU_RELRO !read-only relocations (RELRO)"
        "\\(FLAGS_1\\) +Flags:[^\n]* NOW !every relocation made at start-up (BIND_NOW)"
        "\\(FLAGS_1\\) +Flags:[^\n]* PIE !marked as a PIE"
        "\n +GNU_STACK +(0x[0-9a-f]+ +)+RW +0x !a stack that cannot be executed")
    string(REPLACE " !" ";" check "${check}")
    list(GET check 0 pattern)
    list(GET check 1 what)
    if(NOT headers MATCHES "${pattern}")
        message(SEND_ERROR "${EXECUTABLE}: not ${what}")
    endif()
endforeach()
if(headers MATCHES "\n +INTERP ")
    message(SEND_ERROR "${EXECUTABLE}: not static: it names a program interpreter")
endif()
if(NOT symbols MATCHES " UND __stack_chk_fail\n")
    message(SEND_ERROR "${OBJECT}: does not call __stack_chk_fail: no stack protector")
endif()
string(REGEX MATCHALL " FUNC +GLOBAL +[A-Z]+ +[0-9]+ __[a-z0-9_]+_chk\n" fortified "${library}")
if(NOT fortified)
    message(FATAL_ERROR "${LIBC} defines no fortified function, __NAME_chk")
endif()
foreach(function IN LISTS fortified)
    string(REGEX REPLACE ".* __([a-z0-9_]+)_chk\n" "\\1" function "${function}")
    if(symbols MATCHES " UND ${function}\n")
        message(SEND_ERROR "${OBJECT}: calls ${function}, not the fortified __${function}_chk")
    endif()
endforeach()
