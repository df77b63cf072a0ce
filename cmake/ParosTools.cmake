# The tools and files that a build needs, each named with the Debian package that gives it when it
# is missing; one configure names all that is missing. Each one found is a line of
# required-tools.txt in the build folder: whether CMake needs it before it enables C++ or after,
# the name it was looked for by, the path found and the message that its absence gives, between
# tabs, so that .ci/check-plain-build can hide it and see that message.

# A list's ";" would cut a record in two: a record holds this in its place.
string(ASCII 1 paros_semicolon)

# paros_require(NAME PATH MESSAGE): records NAME, found at PATH, or says MESSAGE where PATH is empty.
function(paros_require name path message)
    set(when before)
    if(CMAKE_CXX_COMPILER_LOADED)
        set(when after)
    endif()
    if(NOT path)
        set_property(GLOBAL APPEND PROPERTY PAROS_MISSING "${message}")
        message(SEND_ERROR "${message}")
    else()
        string(REPLACE ";" "${paros_semicolon}" record "${when}\t${name}\t${path}\t${message}")
        set_property(GLOBAL APPEND PROPERTY PAROS_REQUIRED "${record}")
    endif()
endfunction()

# paros_require_program(VARIABLE NAME FOR WHAT PACKAGES PACKAGE... [PATHS FOLDER...]): finds the
# program NAME into VARIABLE, in the FOLDERs alone where they are given, or says that WHAT needs
# it and names the Debian PACKAGEs that give it.
# paros_require_file(VARIABLE NAME FOR WHAT PACKAGES PACKAGE... PATHS FOLDER...): the same of the
# file NAME, in the FOLDERs alone; what is recorded is the folder that holds it.
function(paros_require_program variable name)
    paros_find(PROGRAM ${ARGV})
endfunction()
function(paros_require_file variable name)
    paros_find(FILE ${ARGV})
endfunction()

function(paros_find kind variable name)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "FOR" "PACKAGES;PATHS")
    set(where "")
    if(arg_PATHS)
        set(where PATHS ${arg_PATHS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    endif()
    set(found "")
    if(kind STREQUAL "PROGRAM")
        find_program(${variable} ${name} ${where})
        set(shown ${name})
        if(${variable})
            file(REAL_PATH "${${variable}}" found)
        endif()
    else()
        find_file(${variable} ${name} ${where})
        list(GET arg_PATHS 0 folder)
        set(shown "${folder}/${name}")
        if(${variable})
            get_filename_component(found "${${variable}}" DIRECTORY)
            file(REAL_PATH "${found}" found)
        endif()
    endif()
    list(LENGTH arg_PACKAGES count)
    list(JOIN arg_PACKAGES " and " packages)
    set(article "the package")
    if(count GREATER 1)
        set(article "the packages")
    endif()
    paros_require("${shown}" "${found}" "${arg_FOR} needs ${shown}, which is not found; on Debian install ${article} ${packages}.")
endfunction()

# paros_write_required(): writes required-tools.txt, once everything is configured.
function(paros_write_required)
    get_property(required GLOBAL PROPERTY PAROS_REQUIRED)
    list(REMOVE_DUPLICATES required)
    list(JOIN required "\n" lines)
    string(REPLACE "${paros_semicolon}" ";" lines "${lines}")
    file(WRITE "${CMAKE_BINARY_DIR}/required-tools.txt" "${lines}\n")
endfunction()
