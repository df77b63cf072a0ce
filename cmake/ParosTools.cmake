# The tools and files that a build needs, each named with the Debian package that gives it when it
# is missing. Each one required is also written into required-tools.txt of the build folder, a line
# of the name it was looked for by, the path that was found and the message that its absence
# gives, so that .ci/check-plain-build can hide each one and see that message.

# CMake's lists take ";" as a separator: text that goes into one holds this in its place.
string(ASCII 1 paros_semicolon)

# paros_require(NAME PATH MESSAGE): records that the configure needs NAME, found at PATH, and that
# without it, it says MESSAGE; says MESSAGE now, and goes on, where PATH is empty, so that one
# configure names everything that is missing. A line of required-tools.txt says too whether CMake
# needs it before it enables C++, as the presets' compilers and generator, or after.
function(paros_require name path message)
    if(CMAKE_CXX_COMPILER_LOADED)
        set(when after)
    else()
        set(when before)
    endif()
    if(path)
        # A list's ";" would cut the line in two.
        string(REPLACE ";" "${paros_semicolon}" line "${when}\t${name}\t${path}\t${message}")
        set_property(GLOBAL APPEND PROPERTY PAROS_REQUIRED "${line}")
    else()
        set_property(GLOBAL APPEND PROPERTY PAROS_MISSING "${message}")
        message(SEND_ERROR "${message}")
    endif()
endfunction()

# paros_packages(OUT PACKAGE...): "the package P" or "the packages P and Q".
function(paros_packages out)
    list(LENGTH ARGN count)
    list(JOIN ARGN " and " packages)
    if(count EQUAL 1)
        set(${out} "the package ${packages}" PARENT_SCOPE)
    else()
        set(${out} "the packages ${packages}" PARENT_SCOPE)
    endif()
endfunction()

# paros_require_program(VARIABLE NAME FOR WHAT PACKAGES PACKAGE... [PATHS FOLDER...]): finds the
# program NAME into VARIABLE, in the FOLDERs alone where they are given, or says that WHAT needs
# it and names the Debian PACKAGEs that give it.
function(paros_require_program variable name)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "FOR" "PACKAGES;PATHS")
    if(arg_PATHS)
        find_program(${variable} ${name} PATHS ${arg_PATHS} NO_DEFAULT_PATH)
    else()
        find_program(${variable} ${name})
    endif()
    paros_packages(packages ${arg_PACKAGES})
    set(found "")
    if(${variable})
        file(REAL_PATH "${${variable}}" found)
    endif()
    paros_require(${name} "${found}" "${arg_FOR} needs ${name}, which is not found; on Debian install ${packages}.")
endfunction()

# paros_require_file(VARIABLE NAME FOR WHAT PACKAGES PACKAGE... PATHS FOLDER...): finds the file
# NAME into VARIABLE, in the FOLDERs alone, or says that WHAT needs it and names the Debian
# PACKAGEs that give it. What must be there is the folder that holds it.
function(paros_require_file variable name)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "FOR" "PACKAGES;PATHS")
    find_file(${variable} ${name} PATHS ${arg_PATHS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    paros_packages(packages ${arg_PACKAGES})
    list(GET arg_PATHS 0 folder)
    set(found "")
    if(${variable})
        get_filename_component(found "${${variable}}" DIRECTORY)
        file(REAL_PATH "${found}" found)
    endif()
    paros_require("${folder}/${name}" "${found}" "${arg_FOR} needs ${folder}/${name}, which is not found; on Debian install ${packages}.")
endfunction()

# paros_write_required(): writes required-tools.txt, once everything is configured.
function(paros_write_required)
    get_property(required GLOBAL PROPERTY PAROS_REQUIRED)
    list(REMOVE_DUPLICATES required)
    list(JOIN required "\n" lines)
    string(REPLACE "${paros_semicolon}" ";" lines "${lines}")
    file(WRITE "${CMAKE_BINARY_DIR}/required-tools.txt" "${lines}\n")
endfunction()

# paros_json_string(OUT VALUE): VALUE as a JSON string, quotes included, for string(JSON ... SET).
function(paros_json_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\t" "\\t" value "${value}")
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()
