# The lint preset's tests, besides clang-tidy and cppcheck on every compile: the C and C++ sources
# formatted as .clang-format says, the manual page clean, and the scripts and the Python clean
# under shellcheck and flake8, and the faults that the docs check must find. Each lint test lists
# its files when it runs (lint_files.py, sources.py).
foreach(tool IN ITEMS "CLANG_FORMAT;clang-format;clang-format" "GROFF;groff;groff-base" "MANDOC;mandoc;mandoc"
        "SHELLCHECK;shellcheck;shellcheck" "FLAKE8;flake8;flake8")
    list(GET tool 0 variable)
    list(GET tool 1 name)
    list(GET tool 2 package)
    paros_require_program(${variable} ${name} FOR "The lint preset" PACKAGES ${package})
endforeach()

# paros_lint(NAME PATTERNS COMMAND [FIRST_LINE REGEX] [SHEBANG REGEX]): the test NAME, COMMAND run on
# the files that match the glob PATTERNS, a list, each of which must begin with a line that
# FIRST_LINE matches, and on every other file whose first line SHEBANG matches.
function(paros_lint name patterns command)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "FIRST_LINE;SHEBANG" "")
    add_test(NAME ${name}
        COMMAND ${PAROS_TEST_PYTHON} -B "${CMAKE_CURRENT_SOURCE_DIR}/lint_files.py" "--source=${PROJECT_SOURCE_DIR}"
            "--first-line=${arg_FIRST_LINE}" "--shebang=${arg_SHEBANG}" --patterns ${patterns} -- ${command})
    set_tests_properties(${name} PROPERTIES LABELS lint)
endfunction()

# Every kind of file that clang-format takes for C or C++.
paros_lint(format "*.c;*.h;*.cc;*.hh;*.cpp;*.hpp;*.cxx;*.hxx" "${CLANG_FORMAT};--dry-run;--Werror")
# Every shell script: each file of .ci/, a script of CI's or one that it sources, and any other
# file named so or begun by a shell's #! line, directly or through env; with the files they source
# followed from the top of the sources.
set(shell_line "^#! *(/usr)?/bin/(env +)?(ba|da)?sh( |$)")
paros_lint(shell ".ci/*;*.sh" "${SHELLCHECK};--external-sources"
    FIRST_LINE "${shell_line}|^# shellcheck shell=" SHEBANG "${shell_line}")
# Every Python script, named so or not; flake8 with its defaults, the lines as long as the C++
# sources'.
paros_lint(python "*.py" "${FLAKE8};--max-line-length=120" SHEBANG "^#! *(/usr)?/bin/(env +)?python[0-9.]*( |$)")

# groff exits 0 even when it warns: any word from either is a fault of the page.
add_test(NAME manual.groff COMMAND ${GROFF} -man -ww -z "${PROJECT_SOURCE_DIR}/doc/paros.1")
add_test(NAME manual.mandoc COMMAND ${MANDOC} -Tlint -Wstyle "${PROJECT_SOURCE_DIR}/doc/paros.1")
set_tests_properties(manual.groff manual.mandoc PROPERTIES FAIL_REGULAR_EXPRESSION "." LABELS lint)

# The docs check fails on the faults that it guards against, planted in a copy of the sources: a
# check of a check, which the lint preset runs.
add_test(NAME docs.faults
    COMMAND ${PAROS_TEST_PYTHON} -B "${CMAKE_CURRENT_SOURCE_DIR}/check_docs_faults.py"
        --driver $<TARGET_FILE:paros_e2e> --program $<TARGET_FILE:paros> "--source=${PROJECT_SOURCE_DIR}"
        "--work=${CMAKE_CURRENT_BINARY_DIR}/docs-faults")
set_tests_properties(docs.faults PROPERTIES LABELS lint)
