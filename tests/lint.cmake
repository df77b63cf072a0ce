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

include("${CMAKE_CURRENT_LIST_DIR}/tracked_files.cmake")

paros_tracked_files(sources "${PROJECT_SOURCE_DIR}" "${GIT_EXECUTABLE}" "*.cpp" "*.hpp" "*.c")
add_test(NAME format COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")

# groff exits 0 even when it warns: any word from either is a fault of the page.
add_test(NAME manual.groff COMMAND ${GROFF} -man -ww -z "${PROJECT_SOURCE_DIR}/doc/paros.1")
add_test(NAME manual.mandoc COMMAND ${MANDOC} -Tlint -Wstyle "${PROJECT_SOURCE_DIR}/doc/paros.1")
set_tests_properties(manual.groff manual.mandoc PROPERTIES FAIL_REGULAR_EXPRESSION ".")

# The scripts of CI, with the files they source followed from the top of the sources.
paros_tracked_files(scripts "${PROJECT_SOURCE_DIR}" "${GIT_EXECUTABLE}" ".ci/*")
list(FILTER scripts EXCLUDE REGEX "\\.py$")
add_test(NAME shell COMMAND ${SHELLCHECK} --external-sources ${scripts} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")

# flake8 with its defaults, the lines as long as the C++ sources'.
paros_tracked_files(python "${PROJECT_SOURCE_DIR}" "${GIT_EXECUTABLE}" "*.py")
add_test(NAME python COMMAND ${FLAKE8} --max-line-length=120 ${python} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}")

set_tests_properties(format manual.groff manual.mandoc shell python PROPERTIES LABELS lint)
