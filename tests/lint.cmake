# The lint preset's tests, besides clang-tidy and cppcheck on every compile: the C and C++ sources
# formatted as .clang-format says, the manual page clean, and the scripts and the Python that git
# tracks clean under shellcheck and flake8. In the unpacked source package, which no git
# checkout holds, every such file of the sources.
foreach(tool IN ITEMS "CLANG_FORMAT;clang-format;clang-format" "GROFF;groff;groff-base" "MANDOC;mandoc;mandoc"
        "SHELLCHECK;shellcheck;shellcheck" "FLAKE8;flake8;flake8")
    list(GET tool 0 variable)
    list(GET tool 1 name)
    list(GET tool 2 package)
    paros_require_program(${variable} ${name} FOR "The lint preset" PACKAGES ${package})
endforeach()

# paros_tracked(OUT PATTERN...): the files under the sources that match a glob PATTERN, as paths
# from the top.
function(paros_tracked out)
    if(paros_provenance STREQUAL "git")
        execute_process(COMMAND "${GIT_EXECUTABLE}" ls-files -- ${ARGN} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
            OUTPUT_VARIABLE files OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        string(REPLACE "\n" ";" files "${files}")
    else()
        list(TRANSFORM ARGN PREPEND "${PROJECT_SOURCE_DIR}/")
        file(GLOB_RECURSE files RELATIVE "${PROJECT_SOURCE_DIR}" CONFIGURE_DEPENDS ${ARGN})
        list(FILTER files EXCLUDE REGEX "^build/")
    endif()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

paros_tracked(sources "*.cpp" "*.hpp" "*.c")
add_test(NAME format COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")

# groff exits 0 even when it warns: any word from either is a fault of the page.
add_test(NAME manual.groff COMMAND ${GROFF} -man -ww -z "${PROJECT_SOURCE_DIR}/doc/paros.1")
add_test(NAME manual.mandoc COMMAND ${MANDOC} -Tlint -Wstyle "${PROJECT_SOURCE_DIR}/doc/paros.1")
set_tests_properties(manual.groff manual.mandoc PROPERTIES FAIL_REGULAR_EXPRESSION ".")

# The scripts of CI, with the files they source followed from the top of the sources.
paros_tracked(scripts ".ci/*")
list(FILTER scripts EXCLUDE REGEX "\\.py$")
add_test(NAME shell COMMAND ${SHELLCHECK} --external-sources ${scripts} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")

# flake8 with its defaults, the lines as long as the C++ sources'.
paros_tracked(python "*.py")
add_test(NAME python COMMAND ${FLAKE8} --max-line-length=120 ${python} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")

set_tests_properties(format manual.groff manual.mandoc shell python PROPERTIES LABELS lint)
