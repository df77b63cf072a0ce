# Read by CTest as it reads the tests, after a file of the build that sets cmake, prefix, driver,
# suites, options, command, labels, fixtures and environment (tests/CMakeLists.txt). Registers
# PREFIX.SUITE for each GoogleTest suite that the built driver lists, or for each of `suites`:
# the driver run on that suite alone against the command. The driver exits 77 when every test
# of the suite skipped itself, which CTest then shows as skipped.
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
if(why)
    # One test that fails, saying why: an echo of it that must fail.
    add_test(${prefix}.suites "${cmake}" -E echo "${why}")
    set_tests_properties(${prefix}.suites PROPERTIES WILL_FAIL ON)
    return()
endif()

foreach(suite IN LISTS found)
    add_test(${prefix}.${suite} "${driver}" "--gtest_filter=${suite}.*:*/${suite}.*" ${options} -- ${command})
    set_tests_properties(${prefix}.${suite} PROPERTIES SKIP_RETURN_CODE 77)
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
