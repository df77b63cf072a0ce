# cmake -DSOURCE=<the sources> [-DGIT=<git>] -DPATTERNS=<glob;...> [-DFIRST_LINE=<regex>]
#     [-DSHEBANG=<regex>] -DCOMMAND=<tool;argument...> -P lint_files.cmake
# Runs COMMAND, in the sources, on their files that match PATTERNS, each of which must begin with a
# line that FIRST_LINE matches where it is given, and on every other file whose first line SHEBANG
# matches, as they are when it runs: a file made since the build was configured is linted too,
# added to git or not.
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/source_files.cmake")
paros_source_files(files "${SOURCE}" "${GIT}" ${PATTERNS})
# Every such file is of the kind that the tool reads, as its first line says: one that is not
# would be passed by, or a first line that the pattern no longer knows would pass by them all.
if(FIRST_LINE)
    foreach(file IN LISTS files)
        file(STRINGS "${SOURCE}/${file}" first LIMIT_COUNT 1)
        if(NOT first MATCHES "${FIRST_LINE}")
            message(SEND_ERROR "${file}: its first line, \"${first}\", is not one that ${FIRST_LINE} matches")
        endif()
    endforeach()
endif()
# A script is the tool's by its #! line, whatever its name.
if(SHEBANG)
    paros_source_files(others "${SOURCE}" "${GIT}")
    foreach(file IN LISTS others)
        file(STRINGS "${SOURCE}/${file}" first LIMIT_COUNT 1)
        if(first MATCHES "${SHEBANG}")
            list(APPEND files "${file}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES files)
endif()
if(NOT files)
    message(FATAL_ERROR "No file of ${SOURCE} matches ${PATTERNS}: there is nothing to lint")
endif()
execute_process(COMMAND ${COMMAND} ${files} WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE failed)
if(failed)
    list(GET COMMAND 0 tool)
    message(FATAL_ERROR "${tool} finds fault with the files above")
endif()
