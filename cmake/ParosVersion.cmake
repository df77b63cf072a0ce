# Which program these sources are, so that one name only ever stands for one set of bytes. Sets
# paros_package_version: X.Y.Z, the VERSION above, at its release, the commit that set VERSION to
# X.Y.Z; at every later commit X.Y.Z+gitN.YYYYMMDD.HASH, N commits after the release, on the
# commit's UTC day, with twelve digits of its hash, so that dpkg sorts each later commit later.
# The unpacked source package keeps the name that its record gives, which must be the one that
# its other lines give. Anywhere else, or where git fails, X.Y.Z+unknown. Also sets
# paros_release_date, the day of the release as CHANGELOG.md gives it, and writes version.txt
# into the build folder for the release recipe: the name, where it came from (git, record or
# nothing), N, and why there is no name.
set(paros_record packaging/source-record.txt)
# paros's history begins with this commit: the sources committed afresh to a repository of their
# own would otherwise name the commit that imported them a release.
set(paros_first_commit 8b3f14541558dca8bf7ec1d24b57cbd76153e11c)

# The release is found by this line of CMakeLists.txt: the commit that last changed it.
set(paros_version_line "    VERSION ${PROJECT_VERSION}")
file(STRINGS CMakeLists.txt line REGEX "^[ \t]*VERSION([ \t]|$)")
if(NOT line STREQUAL paros_version_line)
    message(FATAL_ERROR "CMakeLists.txt gives project()'s VERSION as \"${line}\": it must stand on a line of its "
        "own as \"${paros_version_line}\", the form by which its release is found")
endif()
file(STRINGS CHANGELOG.md sections REGEX "^## ")
list(REMOVE_ITEM sections "## Unreleased")
list(GET sections 0 newest)
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
if(NOT newest MATCHES "^## ${version_pattern} \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
    message(FATAL_ERROR "CHANGELOG.md's newest release is \"${newest}\", where VERSION is ${PROJECT_VERSION}: "
        "a release gives VERSION a section \"## X.Y.Z (YYYY-MM-DD)\" of its own")
endif()
set(paros_release_date "${CMAKE_MATCH_1}")

# paros_name_of(OUT N COMMIT TIME): the name of COMMIT, made at TIME, N commits after the release.
function(paros_name_of out count commit time)
    set(${out} "${PROJECT_VERSION}" PARENT_SCOPE)
    if(count GREATER 0)
        # CMake tells the day in UTC of SOURCE_DATE_EPOCH, which is then given back what it was.
        set(saved "$ENV{SOURCE_DATE_EPOCH}")
        set(ENV{SOURCE_DATE_EPOCH} "${time}")
        string(TIMESTAMP day "%Y%m%d" UTC)
        set(ENV{SOURCE_DATE_EPOCH} "${saved}")
        string(SUBSTRING "${commit}" 0 12 hash)
        set(${out} "${PROJECT_VERSION}+git${count}.${day}.${hash}" PARENT_SCOPE)
    endif()
endfunction()

# paros_git(OUT ARGS...): what git ARGS writes, unless an earlier call failed, as paros_why says.
macro(paros_git out)
    if(paros_why STREQUAL "")
        execute_process(COMMAND "${GIT_EXECUTABLE}" ${ARGN} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
            RESULT_VARIABLE failed OUTPUT_VARIABLE ${out} ERROR_VARIABLE words OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(failed)
            string(JOIN " " command ${ARGN})
            string(REPLACE "\n" " " words "${words}")
            string(STRIP "git ${command} failed: ${words}" paros_why)
        endif()
    endif()
endmacro()

set(paros_provenance "")
set(paros_why "")
set(paros_commits_since_release "")
set(record "${PROJECT_SOURCE_DIR}/${paros_record}")
if(EXISTS "${record}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${record}")
    file(STRINGS "${record}" lines)
    foreach(field IN ITEMS package_version commit commit_time commits_since_release)
        if(NOT lines MATCHES "(^|;)${field} ([^;]+)")
            message(FATAL_ERROR "${paros_record} has no line \"${field} VALUE\", which the release recipe writes")
        endif()
        set(${field} "${CMAKE_MATCH_2}")
    endforeach()
    if(NOT "${commit} ${commit_time} ${commits_since_release}" MATCHES "^[0-9a-f]+ [0-9]+ [0-9]+$")
        message(FATAL_ERROR "${paros_record}: its commit, commit_time or commits_since_release is not as the release "
            "recipe writes it")
    endif()
    paros_name_of(named ${commits_since_release} ${commit} ${commit_time})
    if(NOT package_version STREQUAL named)
        message(FATAL_ERROR "${paros_record} names ${package_version}, where its other lines and VERSION give ${named}")
    endif()
    set(paros_package_version "${package_version}")
    set(paros_provenance record)
    set(paros_commits_since_release ${commits_since_release})
elseif(EXISTS "${PROJECT_SOURCE_DIR}/.git")
    paros_require_program(GIT_EXECUTABLE git FOR "Naming the commit of a git checkout" PACKAGES git)
    paros_git(shallow rev-parse --is-shallow-repository)
    if(shallow STREQUAL "true")
        set(paros_why "a shallow clone cannot count the commits since the release; git fetch --unshallow fetches them")
    endif()
    paros_git(ours rev-list --max-parents=0 HEAD)
    if(paros_why STREQUAL "" AND NOT paros_first_commit IN_LIST ours)
        set(paros_why "its history does not begin with paros's first commit, ${paros_first_commit}")
    endif()
    paros_git(release log -1 --format=%H --pickaxe-regex "-S^    VERSION ${version_pattern}$" HEAD -- CMakeLists.txt)
    paros_git(paros_commits_since_release rev-list --count "${release}..HEAD")
    paros_git(head log -1 "--format=%H %ct" HEAD)
    if(paros_why STREQUAL "")
        string(REPLACE " " ";" head "${head}")
        paros_name_of(paros_package_version ${paros_commits_since_release} ${head})
        set(paros_provenance git)
    endif()
    # A new commit, or another one checked out, configures again.
    foreach(what IN ITEMS HEAD logs/HEAD packed-refs)
        paros_git(path rev-parse --path-format=absolute --git-path ${what})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
    endforeach()
else()
    set(paros_why "${PROJECT_SOURCE_DIR} is neither a git checkout of paros nor its unpacked source package")
endif()
if(paros_provenance STREQUAL "")
    set(paros_package_version "${PROJECT_VERSION}+unknown")
    set(paros_commits_since_release "")
endif()
file(CONFIGURE OUTPUT version.txt @ONLY CONTENT [[
package_version=@paros_package_version@
provenance=@paros_provenance@
commits_since_release=@paros_commits_since_release@
why=@paros_why@
]])
