# paros_source_files(OUT SOURCE GIT [PATTERN...]): the files of the sources in SOURCE that match
# the glob PATTERNs, all of them without any, as paths from its top, as they are when it is
# called. For the scripts of the tests, which run it each time they run.
# - In a git checkout, where GIT names git: the files that git tracks, and those that it would
#   track, as not ignored, so that a new file counts before it is added.
# - In the unpacked source package: the files that its record lists.
# - Elsewhere, as in a copy of the tree: every file.
# A build folder, one that holds a CMakeCache.txt, is no source: of the files in one, only those
# that git tracks or the record lists count. The sources built in place are one, where a new file
# counts once git tracks it. Nor does an editor's file count: a swap file, a backup or a lock.
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/ParosRecord.cmake")

# paros_outside_builds(OUT SOURCE ENTRY...): the ENTRYs, paths from the top of SOURCE, that lie in
# no build folder: neither the entry, where it is a folder, nor a folder above it up to SOURCE
# holds a CMakeCache.txt.
function(paros_outside_builds out source)
    set(kept "")
    foreach(entry IN LISTS ARGN)
        if(entry MATCHES "/$")
            string(REGEX REPLACE "/$" "" folder "${entry}")
        else()
            get_filename_component(folder "${entry}" DIRECTORY)
        endif()
        set(in_build OFF)
        while(1)
            string(MD5 key "${folder}")
            if(NOT DEFINED paros_build_${key})
                if(EXISTS "${source}/${folder}/CMakeCache.txt")
                    set(paros_build_${key} ON)
                else()
                    set(paros_build_${key} OFF)
                endif()
            endif()
            if(paros_build_${key})
                set(in_build ON)
                break()
            endif()
            if(folder STREQUAL "")
                break()
            endif()
            get_filename_component(folder "${folder}" DIRECTORY)
        endwhile()
        if(NOT in_build)
            list(APPEND kept "${entry}")
        endif()
    endforeach()
    set(${out} "${kept}" PARENT_SCOPE)
endfunction()

# paros_git_files(OUT SOURCE GIT ARGS...): the paths that git ls-files ARGS lists in SOURCE, a line
# each, letters beyond ASCII as they are.
function(paros_git_files out source git)
    execute_process(COMMAND "${git}" -c core.quotePath=false ls-files ${ARGN} WORKING_DIRECTORY "${source}"
        OUTPUT_VARIABLE files COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" files "${files}")
    list(FILTER files EXCLUDE REGEX "^$")
    set(${out} "${files}" PARENT_SCOPE)
endfunction()

function(paros_source_files out source git)
    set(record "${source}/${paros_record}")
    if(git AND EXISTS "${source}/.git")
        paros_git_files(files "${source}" "${git}" --cached)
        # A folder that git tracks nothing of comes whole, as one entry, which a build folder is.
        paros_git_files(others "${source}" "${git}" --others --exclude-standard --directory)
        paros_outside_builds(others "${source}" ${others})
        foreach(entry IN LISTS others)
            if(entry MATCHES "/$")
                paros_git_files(within "${source}" "${git}" --others --exclude-standard -- "${entry}")
                paros_outside_builds(within "${source}" ${within})
                list(APPEND files ${within})
            else()
                list(APPEND files "${entry}")
            endif()
        endforeach()
    elseif(EXISTS "${record}")
        file(STRINGS "${record}" files REGEX "^file ")
        list(TRANSFORM files REPLACE "^file " "")
    else()
        file(GLOB_RECURSE files RELATIVE "${source}" "${source}/*")
        list(FILTER files EXCLUDE REGEX "^\\.git/")
        paros_outside_builds(files "${source}" ${files})
    endif()

    set(found "")
    foreach(file IN LISTS files)
        # A tracked file deleted but not yet committed is listed, and is no file.
        if(EXISTS "${source}/${file}" AND NOT IS_DIRECTORY "${source}/${file}"
                AND NOT file MATCHES "(^|/)(\\.[^/]*\\.sw[a-p]|[^/]*~|\\.#[^/]*|#[^/]*#)$")
            list(APPEND found "${file}")
        endif()
    endforeach()
    if(ARGN)
        # Each glob as git reads a pathspec, where * and ? match a / too.
        set(regex "")
        foreach(pattern IN LISTS ARGN)
            string(REGEX REPLACE "([].+^$(){}|\\\\[])" "\\\\\\1" pattern "${pattern}")
            string(REPLACE "*" ".*" pattern "${pattern}")
            string(REPLACE "?" "." pattern "${pattern}")
            list(APPEND regex "^${pattern}$")
        endforeach()
        list(JOIN regex "|" regex)
        list(FILTER found INCLUDE REGEX "${regex}")
    endif()
    list(REMOVE_DUPLICATES found)
    set(${out} "${found}" PARENT_SCOPE)
endfunction()
