# Read by CTest as it reads the tests, after a file of the build that sets cmake, prefix, driver,
# suites, options, command, labels, fixtures, environment and timeout (tests/CMakeLists.txt).
# Registers PREFIX.SUITE for each GoogleTest suite that the built driver lists, or for each of
# `suites`: the driver run on that suite alone against the command, stopped past `timeout`
# seconds. The driver exits 77 when every test of the suite skipped itself, which CTest then
# shows as skipped.
include("${CMAKE_CURRENT_LIST_DIR}/suites_of.cmake")
paros_suites_of(found "${driver}")
set(why "")
if(NOT found)
    set(why "${driver} lists no suites: is it built?")
elseif(suites)
    set(missing ${suites})
    list(REMOVE_ITEM missing ${found})
    if(missing)
        set(why "${driver} has no suite ${missing}")
    endif()
    set(found ${suites})
endif()
# The filter of each suite's test: its own tests, and those of each of its instantiations.
set(filters "")
foreach(suite IN LISTS found)
    list(APPEND filters "${suite}.*:*/${suite}.*")
endforeach()
if(NOT suites AND NOT why)
    # Between them, the suites' filters select every test that the driver holds.
    list(JOIN filters ":" all)
    execute_process(COMMAND "${driver}" --gtest_list_tests OUTPUT_VARIABLE every ERROR_QUIET)
    execute_process(COMMAND "${driver}" --gtest_list_tests "--gtest_filter=${all}" OUTPUT_VARIABLE selected ERROR_QUIET)
    if(NOT selected STREQUAL every)
        set(why "${driver}: the suites' filters, ${all}, leave out some of its tests")
    endif()
endif()
if(why)
    # One test that fails, saying why: an echo of it that must fail.
    add_test(${prefix}.suites "${cmake}" -E echo "${why}")
    set_tests_properties(${prefix}.suites PROPERTIES WILL_FAIL ON TIMEOUT ${timeout})
    return()
endif()

foreach(suite filter IN ZIP_LISTS found filters)
    add_test(${prefix}.${suite} "${driver}" "--gtest_filter=${filter}" ${options} -- ${command})
    set_tests_properties(${prefix}.${suite} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${timeout})
    foreach(property IN ITEMS labels fixtures environment)
        if(${property})
            string(TOUPPER "${property}" name)
            if(name STREQUAL "FIXTURES")
                set(name FIXTURES_REQUIRED)
            endif()
            set_tests_properties(${prefix}.${suite} PROPERTIES ${name} "${${property}}")
        endif()
    endforeach()
endforeach()
