# paros_tracked_files(OUT SOURCE GIT [PATTERN...]): the files of the sources in SOURCE that match
# the glob PATTERNs, all of them without any, as paths from its top: those that git tracks where
# SOURCE is a git work tree and GIT names git, as in a checkout; else every file but those of a
# build folder, as in the unpacked source package. For the configure and for the scripts of
# the tests alike.
function(paros_tracked_files out source git)
    if(git AND EXISTS "${source}/.git")
        execute_process(COMMAND "${git}" ls-files -- ${ARGN} WORKING_DIRECTORY "${source}" OUTPUT_VARIABLE files
            OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        string(REPLACE "\n" ";" files "${files}")
    else()
        set(patterns ${ARGN})
        if(NOT patterns)
            set(patterns "*")
        endif()
        list(TRANSFORM patterns PREPEND "${source}/")
        # A new file configures again, where there is a configure.
        if(NOT CMAKE_SCRIPT_MODE_FILE)
            set(depends CONFIGURE_DEPENDS)
        endif()
        file(GLOB_RECURSE files RELATIVE "${source}" ${depends} ${patterns})
        list(FILTER files EXCLUDE REGEX "^(build|\\.git)/")
    endif()
    set(${out} ${files} PARENT_SCOPE)
endfunction()
