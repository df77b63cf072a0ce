# The lint preset's tests, besides clang-tidy and cppcheck on every compile: the C and C++ sources
# formatted as .clang-format says, the manual page clean, and the scripts and the Python clean
# under shellcheck and flake8. Each test lists its files when it runs (lint_files.cmake): in a
# checkout, those that git tracks and those that it does not ignore; in the unpacked source
# package, every such file of the sources.
foreach(tool IN ITEMS "CLANG_FORMAT;clang-format;clang-format" "GROFF;groff;groff-base" "MANDOC;mandoc;mandoc"
        "SHELLCHECK;shellcheck;shellcheck" "FLAKE8;flake8;flake8")
    list(GET tool 0 variable)
    list(GET tool 1 name)
    list(GET tool 2 package)
    paros_require_program(${variable} ${name} FOR "The lint preset" PACKAGES ${package})
endforeach()

# paros_lint(NAME PATTERNS COMMAND [FIRST_LINE REGEX]): the test NAME, COMMAND run on the files that
# match the glob PATTERNS, a list, each of which must begin with a line that REGEX matches.
function(paros_lint name patterns command)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "FIRST_LINE" "")
    add_test(NAME ${name}
        COMMAND ${CMAKE_COMMAND} "-DSOURCE=${PROJECT_SOURCE_DIR}" "-DGIT=${GIT_EXECUTABLE}" "-DPATTERNS=${patterns}"
            "-DFIRST_LINE=${arg_FIRST_LINE}" "-DCOMMAND=${command}" -P "${CMAKE_CURRENT_SOURCE_DIR}/lint_files.cmake")
    set_tests_properties(${name} PROPERTIES LABELS lint)
endfunction()

paros_lint(format "*.cpp;*.hpp;*.c" "${CLANG_FORMAT};--dry-run;--Werror")
# The scripts of CI, every file of .ci/, each a shell's by its first line, with the files they
# source followed from the top of the sources.
paros_lint(shell ".ci/*" "${SHELLCHECK};--external-sources"
    FIRST_LINE "^#!/usr/bin/env bash$|^#!/bin/(ba|da)?sh$|^# shellcheck shell=")
# flake8 with its defaults, the lines as long as the C++ sources'.
paros_lint(python "*.py" "${FLAKE8};--max-line-length=120")

# groff exits 0 even when it warns: any word from either is a fault of the page.
add_test(NAME manual.groff COMMAND ${GROFF} -man -ww -z "${PROJECT_SOURCE_DIR}/doc/paros.1")
add_test(NAME manual.mandoc COMMAND ${MANDOC} -Tlint -Wstyle "${PROJECT_SOURCE_DIR}/doc/paros.1")
set_tests_properties(manual.groff manual.mandoc PROPERTIES FAIL_REGULAR_EXPRESSION "." LABELS lint)
