# cmake -DOBJDUMP=<objdump> -DEXECUTABLE=paros.exe -DVERSION=<x.y.z> -DPACKAGE_VERSION=<version>
#     -DCOPYRIGHT=<LICENSE's copyright line> -DRESOURCE=<cmake/paros.rc.in> -P check_executable.cmake
# paros.exe must be a 32-bit console program that needs nothing but what every Windows has, with
# the protections Windows expects of it, no time stamp that would make each build differ, no
# symbols, and a version resource that names it.
cmake_policy(VERSION 3.25)

# objdump shows the time stamp in local time, and its words translated in other locales.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC0 LC_ALL=C.UTF-8 "${OBJDUMP}" -p "${EXECUTABLE}"
    OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)

foreach(expected IN ITEMS "file format pei-i386" "Magic\t\t\t010b\t(PE32)" "Subsystem\t\t00000003\t(Windows CUI)"
        "\t\t\t\t\tDYNAMIC_BASE\n" "\t\t\t\t\tNX_COMPAT\n" "\t\t\t\t\tTERMINAL_SERVICE_AWARE\n"
        "Time/Date\t\tThu Jan  1 00:00:00 1970\n" "\tsymbols stripped\n")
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

# The version resource keeps each name and its value as UTF-16 strings, one right after the other,
# in a block named for the language of its texts and its code page: Hungarian, in Unicode.
file(STRINGS "${EXECUTABLE}" texts ENCODING UTF-16LE)
if(NOT "040E04B0" IN_LIST texts)
    message(SEND_ERROR "${EXECUTABLE}: its version resource is not in Hungarian (block 040E04B0)")
endif()
# The description, as the resource's source gives it.
file(STRINGS "${RESOURCE}" description REGEX "VALUE \"FileDescription\"")
string(REGEX REPLACE ".*VALUE \"FileDescription\", \"([^\"]*)\".*" "\\1" description "${description}")
foreach(pair IN ITEMS "FileDescription=${description}" "ProductName=paros"
        "FileVersion=${VERSION}" "ProductVersion=${PACKAGE_VERSION}" "OriginalFilename=paros.exe"
        "LegalCopyright=${COPYRIGHT}")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 value)
    list(FIND texts "${name}" at)
    math(EXPR next "${at} + 1")
    list(LENGTH texts count)
    if(at EQUAL -1 OR next EQUAL count)
        message(SEND_ERROR "${EXECUTABLE}: no ${name} in its version resource")
        continue()
    endif()
    list(GET texts ${next} found)
    if(NOT found STREQUAL value)
        message(SEND_ERROR "${EXECUTABLE}: ${name} is \"${found}\", not \"${value}\"")
    endif()
endforeach()
