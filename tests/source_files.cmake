# paros_source_files(OUT SOURCE GIT [PATTERN...]): the files of the sources in SOURCE that match
# the glob PATTERNs, all of them without any, as paths from its top, as they are when it is
# called: where SOURCE is a git work tree and GIT names git, as in a checkout, those that git
# tracks and those that it would track, as not ignored, so that a new file counts before it is
# added; else every file but those of a build folder, as in the unpacked source package. For the
# scripts of the tests, which run it each time they run.
function(paros_source_files out source git)
    if(git AND EXISTS "${source}/.git")
        execute_process(COMMAND "${git}" ls-files --cached --others --exclude-standard -- ${ARGN}
            WORKING_DIRECTORY "${source}" OUTPUT_VARIABLE files OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        string(REPLACE "\n" ";" files "${files}")
        # A tracked file deleted but not yet committed is listed, and is no file.
        list(FILTER files EXCLUDE REGEX "^$")
        set(present "")
        foreach(file IN LISTS files)
            if(EXISTS "${source}/${file}")
                list(APPEND present "${file}")
            endif()
        endforeach()
        set(files ${present})
        list(REMOVE_DUPLICATES files)
    else()
        set(patterns ${ARGN})
        if(NOT patterns)
            set(patterns "*")
        endif()
        list(TRANSFORM patterns PREPEND "${source}/")
        file(GLOB_RECURSE files RELATIVE "${source}" ${patterns})
        list(FILTER files EXCLUDE REGEX "^(build|\\.git)/")
    endif()
    set(${out} ${files} PARENT_SCOPE)
endfunction()
