# The tools and files that a build needs, each named with the Debian package that gives it when it
# is missing; one configure names all that is missing. Each one found is a line of
# required-tools.txt in the build folder, for .ci/check-plain-build to hide it and see the message:
# before or after CMake enables C++, the name, the path found and the message, between tabs.
# paros_require_program(VARIABLE NAME FOR WHAT PACKAGES PACKAGE... [PATHS FOLDER...]) finds the
# program NAME into VARIABLE, in the FOLDERs alone where they are given, or says that WHAT needs it
# and names the PACKAGEs; paros_require_file(...) the same of a file, in the FOLDERs, whose folder
# is recorded.
string(ASCII 1 paros_semicolon) # in a record in place of ";", which would cut it in two

macro(paros_require_program)
    paros_find(PROGRAM ${ARGV})
endmacro()
macro(paros_require_file)
    paros_find(FILE ${ARGV})
endmacro()

function(paros_find kind variable name)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "FOR" "PACKAGES;PATHS")
    set(where "")
    if(arg_PATHS)
        set(where PATHS ${arg_PATHS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    endif()
    set(found "")
    if(kind STREQUAL "PROGRAM")
        find_program(${variable} ${name} ${where})
    else()
        find_file(${variable} ${name} ${where})
        list(GET arg_PATHS 0 folder)
        set(name "${folder}/${name}")
    endif()
    if(${variable})
        file(REAL_PATH "${${variable}}" found)
        if(kind STREQUAL "FILE")
            get_filename_component(found "${found}" DIRECTORY)
        endif()
    endif()
    list(LENGTH arg_PACKAGES count)
    list(JOIN arg_PACKAGES " and " packages)
    if(count GREATER 1)
        set(packages "packages ${packages}")
    else()
        set(packages "package ${packages}")
    endif()
    set(message "${arg_FOR} needs ${name}, which is not found; on Debian install the ${packages}.")
    set(when before)
    if(CMAKE_CXX_COMPILER_LOADED)
        set(when after)
    endif()
    if(NOT found)
        set_property(GLOBAL APPEND PROPERTY PAROS_MISSING "${message}")
        message(SEND_ERROR "${message}")
    else()
        string(REPLACE ";" "${paros_semicolon}" record "${when}\t${name}\t${found}\t${message}")
        set_property(GLOBAL APPEND PROPERTY PAROS_REQUIRED "${record}")
    endif()
endfunction()

# paros_write_required(): writes required-tools.txt, once everything is configured.
function(paros_write_required)
    get_property(required GLOBAL PROPERTY PAROS_REQUIRED)
    list(REMOVE_DUPLICATES required)
    list(JOIN required "\n" lines)
    string(REPLACE "${paros_semicolon}" ";" lines "${lines}")
    file(WRITE "${CMAKE_BINARY_DIR}/required-tools.txt" "${lines}\n")
endfunction()
