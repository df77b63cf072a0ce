# cmake -DDRIVER=<paros_e2e> -DSOURCE=<the sources> [-DGIT=<git>] -DWORK=<a folder> -P check_docs_faults.cmake
# The docs check finds what it guards: in a copy of the sources in WORK, each fault below, planted
# on its own, makes check_docs.cmake fail, naming the file and the line that hold it.
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/source_files.cmake")
paros_source_files(files "${SOURCE}" "${GIT}")
execute_process(COMMAND "${DRIVER}" --print-texts OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)

# A quote amiss, or a row of HACKING.md's that names no file: the file, the passage in it and what
# it becomes, then what the check must say.
set(misquotes
    "README.md|`a H halmaz elemei:`|`A H halmaz elemei:`|README.md:6:"
    "doc/paros.1|.RB \\(oq \"a H halmaz elemei:\" \\(cq|.RB \\(oq \"A H halmaz elemei:\" \\(cq|doc/paros.1:15:"
    "README.md|`j(1) =` to|`j(1) = ` to|README.md:5:"
    "doc/paros.1|.RB \\(oq \"j(1) =\" \\(cq|.RB \\(oq \"j(1) = \" \\(cq|doc/paros.1:11:"
    "doc/paros.1|.B \"hiba: a kimenet nem irhato\"|.B \"hiba: a kimenet nem irhato\"\nor \\f(CWhiba: a kimenet irhato\\fP.|doc/paros.1:139:"
    "HACKING.md|`.gitattributes`, `.gitignore` |`.gitattributes`, `.gitignore`, `.editorconfig` |names \".editorconfig\",")
# A text that changes in the program and in every quote of it but one, which a maintainer missed:
# the part of the text that changes and what it becomes, then the file, a passage of it as it
# reads before the change and the stale quote that the passage is left as, and what the check
# must say.
set(changes
    "a H halmaz elemei:|H halmaz elemei:|README.md|`a H halmaz elemei:`, means|`a H halmaz elemei:`, means|README.md:6:"
    "a H halmaz elemei:|H halmaz elemei:|README.md|a H halmaz elemei:4,|a H halmaz elemei:4,|README.md:20:"
    " nem ervenyes egesz szam| nem ervenyes|doc/paros.1|\") nem ervenyes egesz szam\"|\") nem ervenyes egesz szam\"|doc/paros.1:120:"
    " nem ervenyes egesz szam| nem ervenyes|README.md|j(K) nem ervenyes egesz szam` |j(K) nem ervenyes egesz szam` |README.md:80:"
    " nem ervenyes egesz szam| nem ervenyes|README.md|`hiba: j(K) nem ervenyes egesz szam`|`hiba:\nj(K) nem ervenyes egesz szam`|README.md:80:")

set(copy "${WORK}/sources")

# paros_planted(PLANT SAID [TABLE]): plants what PLANT says in a fresh copy of the sources, runs the
# docs check on it with the driver's table of texts or TABLE, and fails unless it fails naming SAID.
# PLANT is a list of a file, a passage in it and what it becomes.
function(paros_planted plant said)
    file(REMOVE_RECURSE "${copy}")
    foreach(file IN LISTS files)
        get_filename_component(folder "${copy}/${file}" DIRECTORY)
        file(COPY "${SOURCE}/${file}" DESTINATION "${folder}")
    endforeach()
    set(texts "")
    if(ARGC GREATER 2)
        file(WRITE "${WORK}/texts.tsv" "${ARGV2}")
        set(texts "-DTEXTS=${WORK}/texts.tsv")
        # The maintainer changed every file that quotes the text first.
        list(GET plant 3 old)
        list(GET plant 4 new)
        foreach(file IN LISTS files)
            file(READ "${copy}/${file}" content)
            string(REPLACE "${old}" "${new}" content "${content}")
            file(WRITE "${copy}/${file}" "${content}")
        endforeach()
    endif()
    list(GET plant 0 name)
    list(GET plant 1 passage)
    list(GET plant 2 planted)
    file(READ "${copy}/${name}" content)
    string(FIND "${content}" "${passage}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${name} holds no \"${passage}\" to plant a fault in")
    endif()
    string(REPLACE "${passage}" "${planted}" content "${content}")
    file(WRITE "${copy}/${name}" "${content}")
    execute_process(COMMAND "${CMAKE_COMMAND}" "-DDRIVER=${DRIVER}" "-DSOURCE=${copy}" ${texts}
        -P "${CMAKE_CURRENT_LIST_DIR}/check_docs.cmake" RESULT_VARIABLE failed OUTPUT_VARIABLE words ERROR_VARIABLE words
        TIMEOUT 300)
    string(FIND "${words}" "${said}" named)
    if(NOT failed OR named EQUAL -1)
        message(SEND_ERROR "${name}: \"${passage}\" made \"${planted}\", and the docs check does not name ${said}:\n${words}")
    endif()
endfunction()

foreach(fault IN LISTS misquotes)
    string(REPLACE "|" ";" fault "${fault}")
    list(GET fault 3 said)
    list(REMOVE_AT fault 3)
    paros_planted("${fault}" "${said}")
endforeach()
foreach(change IN LISTS changes)
    string(REPLACE "|" ";" change "${change}")
    list(GET change 0 old)
    list(GET change 1 new)
    list(GET change 2 name)
    list(GET change 3 passage)
    list(GET change 4 stale)
    list(GET change 5 said)
    string(REPLACE "${old}" "${new}" changed_table "${table}")
    string(REPLACE "${old}" "${new}" passage "${passage}")
    paros_planted("${name};${passage};${stale};${old};${new}" "${said}" "${changed_table}")
endforeach()
file(REMOVE_RECURSE "${copy}" "${WORK}/texts.tsv")
