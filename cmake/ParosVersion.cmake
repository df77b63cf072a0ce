# Which program this tree is, so that one version names one program:
#   paros_package_version  VERSION when the commit is a release: the newest section of
#                          CHANGELOG.md is the dated section of VERSION. When items stand under
#                          "Unreleased" above it, VERSION+gitYYYYMMDD.HASH, with the commit's UTC
#                          date, which Debian orders after the release and before the next.
#   paros_commit           the commit, where one is known: from git in a checkout, or from
#                          packaging/archived-commit, which git archive fills in.
#   paros_in_git           whether the sources are a git checkout, which git knows.
#   paros_commit_time      its time, in seconds since 1970; empty where no commit is known.
#   paros_git_error        why git could not tell, in a checkout where it could not; the target
#                          packages stops with it.

# Long enough to stay unique, and always this long, where git's own abbreviation grows.
set(paros_hash_length 12)

file(READ "${PROJECT_SOURCE_DIR}/CHANGELOG.md" changes)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/CHANGELOG.md")
string(REGEX MATCHALL "\n## [^\n]*" headings "\n${changes}")
set(releases)
set(paros_unreleased OFF)
foreach(heading IN LISTS headings)
    if(heading MATCHES "^\n## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
        list(APPEND releases "${CMAKE_MATCH_1}")
    elseif(heading STREQUAL "\n## Unreleased" AND NOT releases)
        # The section runs up to the next "## "; an item in it is a line that starts with "- ".
        string(REGEX MATCH "\n## Unreleased\n([^#]|#[^#]|##[^ ])*" section "\n${changes}")
        if(section MATCHES "\n- ")
            set(paros_unreleased ON)
        endif()
    else()
        message(FATAL_ERROR "CHANGELOG.md: a section is \"## Unreleased\", at the top, or \"## X.Y.Z (YYYY-MM-DD)\", "
            "not \"${heading}\"")
    endif()
endforeach()
if(NOT releases)
    message(FATAL_ERROR "CHANGELOG.md names no release")
endif()
list(GET releases 0 newest)
if(NOT newest STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md's newest release is ${newest}, but VERSION is ${PROJECT_VERSION}: "
        "a release gives VERSION a dated section of its own")
endif()

# The sources are a git checkout when git knows them as the top of a work tree. A folder in no
# work tree at all is outside git; so are sources that lie, untracked, in someone else's.
set(paros_commit "")
set(paros_commit_time "")
set(paros_in_git OFF)
set(paros_git_error "")
set(folder "${PROJECT_SOURCE_DIR}")
set(in_work_tree OFF)
while(NOT in_work_tree)
    if(EXISTS "${folder}/.git")
        set(in_work_tree ON)
    else()
        get_filename_component(parent "${folder}" DIRECTORY)
        if(parent STREQUAL folder)
            break()
        endif()
        set(folder "${parent}")
    endif()
endwhile()
if(in_work_tree)
    # The git on PATH, which the user's shell would run.
    find_program(GIT_EXECUTABLE git NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH NO_CMAKE_SYSTEM_PATH)
    if(NOT GIT_EXECUTABLE)
        set(paros_git_error "${folder} is a git checkout, and git is not found on PATH; on Debian install the package git")
    else()
        execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel
            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" RESULT_VARIABLE failed OUTPUT_VARIABLE top
            ERROR_VARIABLE words OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
        file(REAL_PATH "${PROJECT_SOURCE_DIR}" sources)
        if(failed)
            set(paros_git_error "git rev-parse --show-toplevel failed in ${PROJECT_SOURCE_DIR}: ${words}")
        elseif(top STREQUAL sources)
            set(paros_in_git ON)
            execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%H%n%ct
                WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" RESULT_VARIABLE failed OUTPUT_VARIABLE commit
                ERROR_VARIABLE words OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
            if(failed)
                set(paros_git_error "git log failed in ${PROJECT_SOURCE_DIR}: ${words}")
            else()
                string(REPLACE "\n" ";" commit "${commit}")
                list(GET commit 0 paros_commit)
                list(GET commit 1 paros_commit_time)
                # A new commit, or another one checked out, configures again.
                foreach(what IN ITEMS HEAD logs/HEAD packed-refs)
                    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --path-format=absolute --git-path ${what}
                        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE path
                        OUTPUT_STRIP_TRAILING_WHITESPACE)
                    if(EXISTS "${path}")
                        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
                    endif()
                endforeach()
            endif()
        endif()
    endif()
endif()
if(paros_commit STREQUAL "" AND paros_git_error STREQUAL "")
    # git archive writes the commit and its time into this file, as .gitattributes asks.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/packaging/archived-commit")
    file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/archived-commit" record REGEX "^[0-9a-f]+ [0-9]+$")
    if(record)
        string(REPLACE " " ";" record "${record}")
        list(GET record 0 paros_commit)
        list(GET record 1 paros_commit_time)
    endif()
endif()

if(paros_unreleased AND NOT paros_commit STREQUAL "")
    # The commit's day in UTC, by the proleptic Gregorian calendar, from its seconds since 1970.
    math(EXPR z "${paros_commit_time} / 86400 + 719468")
    math(EXPR era "${z} / 146097")
    math(EXPR doe "${z} - ${era} * 146097")
    math(EXPR yoe "(${doe} - ${doe} / 1460 + ${doe} / 36524 - ${doe} / 146096) / 365")
    math(EXPR doy "${doe} - (365 * ${yoe} + ${yoe} / 4 - ${yoe} / 100)")
    math(EXPR mp "(5 * ${doy} + 2) / 153")
    math(EXPR day "${doy} - (153 * ${mp} + 2) / 5 + 1")
    math(EXPR month "(${mp} + 2) % 12 + 1")
    math(EXPR year "${yoe} + ${era} * 400")
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} + 1")
    endif()
    string(SUBSTRING "${paros_commit}" 0 ${paros_hash_length} hash)
    set(paros_package_version "${PROJECT_VERSION}+git${year}")
    foreach(part IN ITEMS month day)
        if(${part} LESS 10)
            string(APPEND paros_package_version 0)
        endif()
        string(APPEND paros_package_version "${${part}}")
    endforeach()
    string(APPEND paros_package_version ".${hash}")
else()
    set(paros_package_version "${PROJECT_VERSION}")
endif()
