# Which program these sources are, so that one name only ever stands for one set of bytes. Sets:
#   paros_package_version  the name of the packages. X.Y.Z, the VERSION above, at its release: the
#                          commit that set VERSION to X.Y.Z. At every later commit
#                          X.Y.Z+gitN.YYYYMMDD.HASH: N commits after the release, on the commit's
#                          UTC day, with twelve digits of its hash, so that dpkg sorts each later
#                          commit later. The unpacked source package keeps the name it recorded.
#   paros_commits_since_release  N, and 0 at the release
#   paros_commit, paros_commit_time  the commit, and its time in seconds since 1970
#   paros_provenance       "git" in a git checkout of paros, "record" in the unpacked source
#                          package (paros_record names its record), empty where neither tells
#   paros_provenance_error why the sources cannot be named, where they cannot: configuring and
#                          building go on, and the target packages stops with it
# It also writes them into version.txt in the build folder, for the scripts of CI.

# Long enough to stay unique, and always this long, where git's own abbreviation grows.
set(paros_hash_length 12)
# paros's history begins with this commit: a repository whose history does not, such as the
# sources copied into a new one, is no git checkout of paros, and cannot tell its releases.
set(paros_first_commit 8b3f14541558dca8bf7ec1d24b57cbd76153e11c)
# What the source package records of itself: its name, its commit and the SHA-256 of each file.
set(paros_record packaging/source-record.json)

# CHANGELOG.md: an optional "## Unreleased" at the top, then "## X.Y.Z (YYYY-MM-DD)" for each
# release, newest first, the newest being VERSION.
file(READ "${PROJECT_SOURCE_DIR}/CHANGELOG.md" changes)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/CHANGELOG.md")
string(REGEX MATCHALL "\n## [^\n]*" headings "\n${changes}")
set(releases)
set(unreleased_items OFF)
foreach(heading IN LISTS headings)
    if(heading MATCHES "^\n## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
        list(APPEND releases "${CMAKE_MATCH_1}")
    elseif(heading STREQUAL "\n## Unreleased" AND NOT releases)
        # The section runs up to the next "## "; an item is a line that starts a Markdown list.
        string(REGEX MATCH "\n## Unreleased\n([^#]|#[^#]|##[^ ])*" section "\n${changes}")
        if(section MATCHES "\n([-*+]|[0-9]+[.)]) ")
            set(unreleased_items ON)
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

set(paros_provenance "")
set(paros_provenance_error "")
set(paros_commit "")
set(paros_commit_time "")
set(paros_commits_since_release "")
set(paros_package_version "")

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
    file(READ "${PROJECT_SOURCE_DIR}/${paros_record}" record)
    foreach(field IN ITEMS package_version commit commit_time commits_since_release)
        string(JSON paros_${field} ERROR_VARIABLE wrong GET "${record}" ${field})
        if(wrong)
            message(FATAL_ERROR "${paros_record} is not the record that the source package wrote: ${wrong}")
        endif()
    endforeach()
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
                string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
                paros_git(release log -1 --format=%H --pickaxe-regex "-S^ +VERSION ${version_pattern}$" HEAD
                    -- CMakeLists.txt)
                paros_git(head log -1 --format=%H%n%ct HEAD)
            endif()
            if(paros_provenance_error STREQUAL "" AND release STREQUAL "")
                set(paros_provenance_error "no commit of ${PROJECT_SOURCE_DIR} sets VERSION to ${PROJECT_VERSION}")
            elseif(paros_provenance_error STREQUAL "")
                paros_git(paros_commits_since_release rev-list --count ${release}..HEAD)
                string(REPLACE "\n" ";" head "${head}")
                list(GET head 0 paros_commit)
                list(GET head 1 paros_commit_time)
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

if(paros_provenance STREQUAL "git")
    if(paros_commits_since_release EQUAL 0)
        set(paros_package_version "${PROJECT_VERSION}")
        if(unreleased_items)
            message(FATAL_ERROR "This commit is the release of ${PROJECT_VERSION}, and CHANGELOG.md still lists items "
                "under \"Unreleased\"")
        endif()
    else()
        # The day of the commit, as CMake itself tells it in UTC from SOURCE_DATE_EPOCH.
        if(DEFINED ENV{SOURCE_DATE_EPOCH})
            set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
        endif()
        set(ENV{SOURCE_DATE_EPOCH} "${paros_commit_time}")
        string(TIMESTAMP day "%Y%m%d" UTC)
        if(DEFINED saved_epoch)
            set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
        else()
            unset(ENV{SOURCE_DATE_EPOCH})
        endif()
        string(SUBSTRING "${paros_commit}" 0 ${paros_hash_length} hash)
        set(paros_package_version "${PROJECT_VERSION}+git${paros_commits_since_release}.${day}.${hash}")
    endif()
elseif(paros_provenance STREQUAL "")
    # For what a build shows of itself, as paros.exe's ProductVersion; no package carries it.
    set(paros_package_version "${PROJECT_VERSION}+unknown")
endif()

file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/version.txt" @ONLY CONTENT [[
version=@PROJECT_VERSION@
package_version=@paros_package_version@
commit=@paros_commit@
commit_time=@paros_commit_time@
record=@paros_record@
]])
