# Which program these sources are, so that one name only ever stands for one set of bytes. Sets:
#   paros_package_version  the name of the packages. X.Y.Z, the VERSION above, at its release: the
#                          commit that set VERSION to X.Y.Z. At every later commit
#                          X.Y.Z+gitN.YYYYMMDD.HASH: N commits after the release, on the commit's
#                          UTC day, with twelve digits of its hash, so that dpkg sorts each later
#                          commit later. The unpacked source package keeps the name it recorded,
#                          which must be the name that its own fields give.
#   paros_commits_since_release  N, and 0 at the release
#   paros_commit, paros_commit_time  the commit, and its time in seconds since 1970
#   paros_provenance       "git" in a git checkout of paros, "record" in the unpacked source
#                          package (paros_record names its record), empty where neither tells
#   paros_provenance_error why the sources cannot be named, where they cannot: a plain build goes
#                          on, and a build that makes packages stops with it
#   paros_release_date     the day of the release of VERSION, YYYY-MM-DD, as CHANGELOG.md gives it
#   paros_unreleased_items how many items CHANGELOG.md lists under "Unreleased"
#   paros_changelog        CHANGELOG.md as JSON, for the packages: {"unreleased": {"items": ITEMS} or
#                          null, "releases": [{"version", "date", "items": ITEMS}...]}, newest first,
#                          ITEMS being the items of its Markdown lists, each a list of its lines
# It also writes version.txt in the build folder, for the scripts of CI and the release recipe.
# CHANGELOG.md is read here alone.

# Long enough to stay unique, and always this long, where git's own abbreviation grows.
set(paros_hash_length 12)
# paros's history begins with this commit: a repository whose history does not, such as the
# sources copied into a new one, is no git checkout of paros, and cannot tell its releases.
set(paros_first_commit 8b3f14541558dca8bf7ec1d24b57cbd76153e11c)
include("${CMAKE_CURRENT_LIST_DIR}/ParosRecord.cmake")
# The one form of the VERSION line that the search for the release reads: on a line of its own
# in project(), with nothing after it.
set(paros_version_line "    VERSION ${PROJECT_VERSION}")

# CMake's lists take ";" as a separator and "[" and "]" as grouping: the lines hold these instead.
string(ASCII 2 paros_opening)
string(ASCII 3 paros_closing)

file(STRINGS "${PROJECT_SOURCE_DIR}/CMakeLists.txt" version_lines REGEX "^[ \t]*VERSION([ \t]|$)")
if(NOT version_lines STREQUAL paros_version_line)
    message(FATAL_ERROR "CMakeLists.txt gives project()'s VERSION as \"${version_lines}\": it must stand on a line "
        "of its own as \"${paros_version_line}\", with nothing after it, the form by which the release, the commit "
        "that set it, is found")
endif()

# CHANGELOG.md: an optional "## Unreleased" at the top, then "## X.Y.Z (YYYY-MM-DD)" for each
# release, newest first, the newest being VERSION. In each section, an item is a line that starts
# a Markdown list ("- ", "* ", "+ ", "1. " or "1) "), with the lines that continue it, indented
# or not, up to a blank line that the next line does not continue indented.
file(READ "${PROJECT_SOURCE_DIR}/CHANGELOG.md" changes)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/CHANGELOG.md")
string(REPLACE ";" "${paros_semicolon}" changes "${changes}")
string(REPLACE "[" "${paros_opening}" changes "${changes}")
string(REPLACE "]" "${paros_closing}" changes "${changes}")
string(REPLACE "\n" ";" changes "${changes}")
set(paros_changelog [[{"unreleased": null, "releases": []}]])
set(section "") # where the current section's items go: "unreleased", or "releases;INDEX"
set(item -1)
set(within OFF)
foreach(line IN LISTS changes)
    string(REPLACE "${paros_semicolon}" ";" line "${line}")
    string(REPLACE "${paros_opening}" "[" line "${line}")
    string(REPLACE "${paros_closing}" "]" line "${line}")
    if(line MATCHES "^## ")
        string(JSON count LENGTH "${paros_changelog}" releases)
        if(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
            string(JSON paros_changelog SET "${paros_changelog}" releases ${count}
                "{\"version\": \"${CMAKE_MATCH_1}\", \"date\": \"${CMAKE_MATCH_2}\", \"items\": []}")
            set(section releases ${count})
        elseif(line STREQUAL "## Unreleased" AND count EQUAL 0 AND section STREQUAL "")
            string(JSON paros_changelog SET "${paros_changelog}" unreleased [[{"items": []}]])
            set(section unreleased)
        else()
            message(FATAL_ERROR "CHANGELOG.md: a section is \"## Unreleased\", at the top, or "
                "\"## X.Y.Z (YYYY-MM-DD)\", not \"${line}\"")
        endif()
        set(item -1)
        set(within OFF)
    elseif(section STREQUAL "")
        continue()
    elseif(line MATCHES "^([-*+]|[0-9]+[.)]) +(.*)$")
        math(EXPR item "${item} + 1")
        paros_json_string(text "${CMAKE_MATCH_2}")
        string(JSON paros_changelog SET "${paros_changelog}" ${section} items ${item} "[${text}]")
        set(within ON)
    elseif(line MATCHES "^[ \t]*$")
        set(within OFF)
    elseif(item GREATER_EQUAL 0 AND (within OR line MATCHES "^[ \t]"))
        string(STRIP "${line}" line)
        paros_json_string(text "${line}")
        string(JSON lines LENGTH "${paros_changelog}" ${section} items ${item})
        string(JSON paros_changelog SET "${paros_changelog}" ${section} items ${item} ${lines} "${text}")
        set(within ON)
    endif()
endforeach()
string(JSON count LENGTH "${paros_changelog}" releases)
if(count EQUAL 0)
    message(FATAL_ERROR "CHANGELOG.md names no release")
endif()
string(JSON newest GET "${paros_changelog}" releases 0 version)
string(JSON paros_release_date GET "${paros_changelog}" releases 0 date)
if(NOT newest STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md's newest release is ${newest}, but VERSION is ${PROJECT_VERSION}: "
        "a release gives VERSION a dated section of its own")
endif()
string(JSON paros_unreleased_items ERROR_VARIABLE none LENGTH "${paros_changelog}" unreleased items)
if(none)
    set(paros_unreleased_items 0)
endif()

set(paros_provenance "")
set(paros_provenance_error "")
set(paros_commit "")
set(paros_commit_time "")
set(paros_commits_since_release "")
set(paros_package_version "")

# paros_name_of(OUT N COMMIT TIME): the name of the packages of COMMIT, made at TIME, N commits
# after the release of VERSION.
function(paros_name_of out count commit time)
    if(count EQUAL 0)
        set(${out} "${PROJECT_VERSION}" PARENT_SCOPE)
        return()
    endif()
    # The day of the commit, as CMake itself tells it in UTC from SOURCE_DATE_EPOCH, which is then
    # given back what it was: the environment is the process's, not the function's.
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(saved "$ENV{SOURCE_DATE_EPOCH}")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} "${time}")
    string(TIMESTAMP day "%Y%m%d" UTC)
    if(DEFINED saved)
        set(ENV{SOURCE_DATE_EPOCH} "${saved}")
    else()
        unset(ENV{SOURCE_DATE_EPOCH})
    endif()
    string(SUBSTRING "${commit}" 0 ${paros_hash_length} hash)
    set(${out} "${PROJECT_VERSION}+git${count}.${day}.${hash}" PARENT_SCOPE)
endfunction()

# paros_git(OUT ARGS...): what git ARGS writes in the sources, in OUT; on failure, empty, with
# paros_provenance_error saying why.
function(paros_git out)
    execute_process(COMMAND "${GIT_EXECUTABLE}" ${ARGN} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        RESULT_VARIABLE failed OUTPUT_VARIABLE said ERROR_VARIABLE words
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
    if(failed)
        list(JOIN ARGN " " command)
        set(paros_provenance_error "git ${command} failed in ${PROJECT_SOURCE_DIR}: ${words}" PARENT_SCOPE)
        set(said "")
    endif()
    set(${out} "${said}" PARENT_SCOPE)
endfunction()

# The sources are a git checkout of paros when git knows them as the top of a work tree. Sources
# that lie, untracked, in someone else's work tree are none.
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

if(EXISTS "${PROJECT_SOURCE_DIR}/${paros_record}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${paros_record}")
    # The record comes first, even where a packager keeps the unpacked sources in git of their own.
    # Its name must be the one that its commit, its time, its count and the VERSION of the
    # CMakeLists.txt that it vouches for give, so that no edit of it renames the packages.
    file(READ "${PROJECT_SOURCE_DIR}/${paros_record}" record)
    set(commit_form "^[0-9a-f]+$")
    set(commit_time_form "^[0-9]+$")
    set(commits_since_release_form "^[0-9]+$")
    set(package_version_form ".")
    foreach(field IN ITEMS commit commit_time commits_since_release package_version)
        string(JSON paros_${field} ERROR_VARIABLE wrong GET "${record}" ${field})
        if(wrong)
            message(FATAL_ERROR "${paros_record} is not the record that the source package wrote: ${wrong}")
        endif()
        if(NOT paros_${field} MATCHES "${${field}_form}")
            message(FATAL_ERROR "${paros_record}: its ${field}, \"${paros_${field}}\", is not one that the source "
                "package writes")
        endif()
    endforeach()
    string(LENGTH "${paros_commit}" length)
    if(NOT length EQUAL 40)
        message(FATAL_ERROR "${paros_record}: its commit, \"${paros_commit}\", is not the id of a commit")
    endif()
    paros_name_of(named ${paros_commits_since_release} ${paros_commit} ${paros_commit_time})
    if(NOT paros_package_version STREQUAL named)
        message(FATAL_ERROR "${paros_record}: its package_version, ${paros_package_version}, is not the name that "
            "its commit, commit_time and commits_since_release give with the VERSION ${PROJECT_VERSION} of "
            "CMakeLists.txt: ${named}")
    endif()
    set(paros_provenance record)
elseif(in_work_tree)
    # The git on PATH, which the user's shell would run.
    find_program(GIT_EXECUTABLE git NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH NO_CMAKE_SYSTEM_PATH)
    if(NOT GIT_EXECUTABLE)
        set(paros_provenance_error
            "${folder} is a git checkout, and git is not found on PATH; on Debian install the package git")
    else()
        paros_git(top rev-parse --show-toplevel)
        file(REAL_PATH "${PROJECT_SOURCE_DIR}" sources)
        if(top STREQUAL sources)
            paros_git(shallow rev-parse --is-shallow-repository)
            # The release is the commit that set VERSION to what it is now; N counts the commits
            # after it, which a shallow clone does not hold.
            if(shallow STREQUAL "true")
                string(CONCAT paros_provenance_error "${PROJECT_SOURCE_DIR} is a shallow clone, which cannot tell how "
                    "many commits follow the release of ${PROJECT_VERSION}; git fetch --unshallow fetches the rest")
            elseif(paros_provenance_error STREQUAL "")
                execute_process(COMMAND "${GIT_EXECUTABLE}" merge-base --is-ancestor ${paros_first_commit} HEAD
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" RESULT_VARIABLE foreign OUTPUT_QUIET ERROR_QUIET)
                if(foreign)
                    string(CONCAT paros_provenance_error "${PROJECT_SOURCE_DIR} is a git repository whose history does "
                        "not begin with paros's first commit, ${paros_first_commit}, so it is no git checkout of "
                        "${PROJECT_NAME}")
                endif()
            endif()
            if(paros_provenance_error STREQUAL "")
                string(REPLACE "." "\\." line_pattern "^${paros_version_line}$")
                paros_git(release log -1 --format=%H --pickaxe-regex "-S${line_pattern}" HEAD -- CMakeLists.txt)
                paros_git(head log -1 --format=%H%n%ct HEAD)
            endif()
            if(paros_provenance_error STREQUAL "" AND release STREQUAL "")
                set(paros_provenance_error "no commit of ${PROJECT_SOURCE_DIR} sets VERSION to ${PROJECT_VERSION}")
            elseif(paros_provenance_error STREQUAL "")
                paros_git(paros_commits_since_release rev-list --count ${release}..HEAD)
                string(REPLACE "\n" ";" head "${head}")
                list(GET head 0 paros_commit)
                list(GET head 1 paros_commit_time)
                paros_name_of(paros_package_version ${paros_commits_since_release} ${paros_commit}
                    ${paros_commit_time})
                set(paros_provenance git)
            endif()
            # A new commit, or another one checked out, configures again.
            foreach(what IN ITEMS HEAD logs/HEAD packed-refs shallow)
                paros_git(path rev-parse --path-format=absolute --git-path ${what})
                if(EXISTS "${path}")
                    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
                endif()
            endforeach()
        endif()
    endif()
endif()
if(paros_provenance STREQUAL "" AND paros_provenance_error STREQUAL "")
    string(CONCAT paros_provenance_error "${PROJECT_SOURCE_DIR} is neither a git checkout of ${PROJECT_NAME} nor the "
        "unpacked source package, whose ${paros_record} would say which commit it is")
endif()

if(paros_provenance STREQUAL "")
    # For what a build shows of itself, as paros.exe's ProductVersion; no package carries it.
    set(paros_package_version "${PROJECT_VERSION}+unknown")
endif()

file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/version.txt" @ONLY CONTENT [[
version=@PROJECT_VERSION@
package_version=@paros_package_version@
provenance=@paros_provenance@
record=@paros_record@
]])
