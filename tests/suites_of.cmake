# paros_suites_of(OUT DRIVER): the GoogleTest suites that DRIVER lists, each once, by the name of
# the suite whether parameterised (INSTANTIATION/SUITE) or not; empty where it lists none, or
# cannot be run. For CTest and for the scripts of the tests alike.
function(paros_suites_of out driver)
    execute_process(COMMAND "${driver}" --gtest_list_tests RESULT_VARIABLE failed OUTPUT_VARIABLE listing
        ERROR_QUIET)
    set(suites "")
    if(NOT failed)
        # A suite's line ends with a full stop; the tests under it are indented.
        string(REGEX MATCHALL "(^|\n)[A-Za-z0-9_/]+\\." suites "${listing}")
        list(TRANSFORM suites REPLACE "^\n?([A-Za-z0-9_]+/)*([A-Za-z0-9_]+)\\.$" "\\2")
        list(REMOVE_DUPLICATES suites)
    endif()
    set(${out} "${suites}" PARENT_SCOPE)
endfunction()
