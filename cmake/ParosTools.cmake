# The tools and files that a build needs, each named with the Debian package that gives it where it
# is missing, all of them in one configure. paros_require_program(VARIABLE NAME FOR WHAT PACKAGES
# PACKAGE... [PATHS FOLDER...]) finds the program NAME, in the FOLDERs alone where they are given,
# and paros_require_file(...) the file NAME in the FOLDERs. Each one found is a line of
# required-tools.txt, for .ci/check-plain-build to hide it: whether CMake needs it before or after
# it enables C++, the name, the path (of a file, its folder) and the message that its absence gives.
string(ASCII 1 paros_semicolon) # in a record in place of ";", which would cut it in two

macro(paros_require_program)
    paros_find(find_program ${ARGV})
endmacro()
macro(paros_require_file)
    paros_find(find_file ${ARGV})
endmacro()
function(paros_find find variable name)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "FOR" "PACKAGES;PATHS")
    if(arg_PATHS)
        cmake_language(CALL ${find} ${variable} ${name} PATHS ${arg_PATHS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    else()
        cmake_language(CALL ${find} ${variable} ${name})
    endif()
    set(found "")
    if(${variable})
        file(REAL_PATH "${${variable}}" found)
    endif()
    if(find STREQUAL "find_file")
        list(GET arg_PATHS 0 folder)
        set(name "${folder}/${name}")
        get_filename_component(found "${found}" DIRECTORY)
    endif()
    list(JOIN arg_PACKAGES " and " packages)
    string(REGEX REPLACE "^ (.* and .*)$" "s \\1" packages " ${packages}")
    set(message "${arg_FOR} needs ${name}, which is not found; on Debian install the package${packages}.")
    set(when before)
    if(CMAKE_CXX_COMPILER_LOADED)
        set(when after)
    endif()
    if(found)
        string(REPLACE ";" "${paros_semicolon}" record "${when}\t${name}\t${found}\t${message}")
        set_property(GLOBAL APPEND PROPERTY PAROS_REQUIRED "${record}")
    else()
        set_property(GLOBAL APPEND PROPERTY PAROS_MISSING "${message}")
        message(SEND_ERROR "${message}")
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
