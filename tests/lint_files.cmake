# cmake -DSOURCE=<the sources> [-DGIT=<git>] -DPATTERNS=<glob;...> [-DEXCLUDE=<regex>]
#     -DCOMMAND=<tool;argument...> -P lint_files.cmake
# Runs COMMAND, in the sources, on their files that match PATTERNS and not EXCLUDE, as they are
# when it runs: a file made since the build was configured is linted too, added to git or not.
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/source_files.cmake")
paros_source_files(files "${SOURCE}" "${GIT}" ${PATTERNS})
if(EXCLUDE)
    list(FILTER files EXCLUDE REGEX "${EXCLUDE}")
endif()
if(NOT files)
    message(FATAL_ERROR "No file of ${SOURCE} matches ${PATTERNS}: there is nothing to lint")
endif()
execute_process(COMMAND ${COMMAND} ${files} WORKING_DIRECTORY "${SOURCE}" RESULT_VARIABLE failed)
if(failed)
    list(GET COMMAND 0 tool)
    message(FATAL_ERROR "${tool} finds fault with the files above")
endif()
