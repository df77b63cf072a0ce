# cmake -DOBJDUMP=<objdump> -DEXECUTABLE=paros.exe -P check_imports.cmake
# paros.exe must be a 32-bit console program that needs nothing but what every Windows has.
execute_process(COMMAND "${OBJDUMP}" -p "${EXECUTABLE}" OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)

foreach(expected IN ITEMS "file format pei-i386" "Magic\t\t\t010b\t(PE32)" "Subsystem\t\t00000003\t(Windows CUI)")
    string(FIND "${headers}" "${expected}" at)
    if(at EQUAL -1)
        message(SEND_ERROR "${EXECUTABLE}: no \"${expected}\" in its headers")
    endif()
endforeach()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
list(TRANSFORM imports REPLACE "^DLL Name: " "")
list(SORT imports CASE INSENSITIVE)
if(NOT imports STREQUAL "KERNEL32.dll;msvcrt.dll")
    message(SEND_ERROR "${EXECUTABLE} imports ${imports}; only KERNEL32.dll and msvcrt.dll are allowed")
endif()
