# cmake -DDRIVER=<paros_e2e> -DSOURCE=<the sources> [-DGIT=<git>] -DWORK=<a folder> -P check_docs_faults.cmake
# The docs check finds what it guards: in a copy of the sources in WORK, each fault below, planted
# on its own, makes check_docs.cmake fail, naming the file that holds it.
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/source_files.cmake")
paros_source_files(files "${SOURCE}" "${GIT}")

# Each fault: the file, the text in it and what it becomes, then what the check must say of it.
set(faults
    "README.md|`a H halmaz elemei:`|`A H halmaz elemei:`|README.md:"
    "doc/paros.1|.RB \\(oq \"a H halmaz elemei:\" \\(cq|.RB \\(oq \"A H halmaz elemei:\" \\(cq|doc/paros.1:"
    "README.md|`j(1) =` to|`j(1) = ` to|README.md:"
    "doc/paros.1|.RB \\(oq \"j(1) =\" \\(cq|.RB \\(oq \"j(1) = \" \\(cq|doc/paros.1:")
foreach(fault IN LISTS faults)
    string(REPLACE "|" ";" fault "${fault}")
    list(GET fault 0 name)
    list(GET fault 1 text)
    list(GET fault 2 planted)
    list(GET fault 3 said)
    set(copy "${WORK}/sources")
    file(REMOVE_RECURSE "${copy}")
    foreach(file IN LISTS files)
        get_filename_component(folder "${copy}/${file}" DIRECTORY)
        file(COPY "${SOURCE}/${file}" DESTINATION "${folder}")
    endforeach()
    file(READ "${copy}/${name}" content)
    string(FIND "${content}" "${text}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${name} holds no \"${text}\" to plant a fault in")
    endif()
    string(REPLACE "${text}" "${planted}" content "${content}")
    file(WRITE "${copy}/${name}" "${content}")
    execute_process(COMMAND "${CMAKE_COMMAND}" "-DDRIVER=${DRIVER}" "-DSOURCE=${copy}"
        -P "${CMAKE_CURRENT_LIST_DIR}/check_docs.cmake" RESULT_VARIABLE failed OUTPUT_VARIABLE words ERROR_VARIABLE words
        TIMEOUT 300)
    string(FIND "${words}" "${said}" named)
    if(NOT failed OR named EQUAL -1)
        message(SEND_ERROR "${name}: \"${text}\" made \"${planted}\", and the docs check does not name ${said}:\n${words}")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK}/sources")
