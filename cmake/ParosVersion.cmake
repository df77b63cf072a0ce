# paros_package_version, the name that stands for one set of bytes: X.Y.Z, the VERSION, at the
# commit that set it, the release; at each later one X.Y.Z+gitN.YYYYMMDD.HASH, N commits after it,
# on its UTC day, with twelve digits of its hash, so that dpkg sorts it later. The unpacked source
# package keeps its record's name, which the record's other lines must give; elsewhere, or where
# git fails, X.Y.Z+unknown. version.txt in the build says it, where it came from, N, and why not.
set(paros_record packaging/source-record.txt)
# Sources committed afresh to a repository of their own would take their import for a release.
set(paros_first_commit 8b3f14541558dca8bf7ec1d24b57cbd76153e11c)

# The release is the last commit to change this line, which has one form.
file(STRINGS CMakeLists.txt line REGEX "^[ \t]*VERSION([ \t]|$)")
if(NOT line STREQUAL "    VERSION ${PROJECT_VERSION}")
    message(FATAL_ERROR "CMakeLists.txt gives project()'s VERSION as \"${line}\": it must stand on a line of its "
        "own as \"    VERSION ${PROJECT_VERSION}\", the form by which its release is found")
endif()

# paros_name_of(OUT N COMMIT TIME): the name of COMMIT, made at TIME, N commits after the release.
function(paros_name_of out count commit time)
    set(${out} "${PROJECT_VERSION}" PARENT_SCOPE)
    if(count GREATER 0)
        # CMake tells the UTC day of SOURCE_DATE_EPOCH, which then gets back what it was.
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
            string(REPLACE "\n" " " paros_why "git ${command} failed: ${words}")
        endif()
    endif()
endmacro()

set(paros_package_version "${PROJECT_VERSION}+unknown")
set(paros_provenance "")
set(paros_why "${PROJECT_SOURCE_DIR} is neither a git checkout of paros nor its unpacked source package")
set(paros_commits_since_release "")
if(EXISTS "${PROJECT_SOURCE_DIR}/${paros_record}")
    file(READ "${PROJECT_SOURCE_DIR}/${paros_record}" record)
    if(NOT record MATCHES "^package_version ([^\n]+)\ncommit ([0-9a-f]+)\ncommit_time ([0-9]+)\ncommits_since_release ([0-9]+)\n")
        message(FATAL_ERROR "${paros_record} does not begin as the release recipe writes it")
    endif()
    set(paros_commits_since_release "${CMAKE_MATCH_4}")
    set(named "${CMAKE_MATCH_1}")
    paros_name_of(paros_package_version ${CMAKE_MATCH_4} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
    if(NOT named STREQUAL paros_package_version)
        message(FATAL_ERROR "${paros_record} names ${named}, where its other lines and VERSION give ${paros_package_version}")
    endif()
    set(paros_provenance record)
    set(paros_why "")
elseif(EXISTS "${PROJECT_SOURCE_DIR}/.git")
    paros_require_program(GIT_EXECUTABLE git FOR "Naming the commit of a git checkout" PACKAGES git)
    set(paros_why "")
    paros_git(shallow rev-parse --is-shallow-repository)
    paros_git(roots rev-list --max-parents=0 HEAD)
    if(shallow STREQUAL "true")
        set(paros_why "a shallow clone cannot count the commits since the release: git fetch --unshallow")
    elseif(paros_why STREQUAL "" AND NOT paros_first_commit IN_LIST roots)
        set(paros_why "its history does not begin with paros's first commit, ${paros_first_commit}")
    endif()
    string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
    paros_git(release log -1 --format=%H --pickaxe-regex "-S^    VERSION ${version_pattern}$" HEAD -- CMakeLists.txt)
    paros_git(count rev-list --count "${release}..HEAD")
    paros_git(head log -1 "--format=%H %ct" HEAD)
    if(paros_why STREQUAL "")
        string(REPLACE " " ";" head "${head}")
        paros_name_of(paros_package_version ${count} ${head})
        set(paros_commits_since_release ${count})
        set(paros_provenance git)
    endif()
    # A new commit, or another one checked out, moves HEAD, as its log says: the build configures again.
    paros_git(log rev-parse --path-format=absolute --git-path logs/HEAD)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${log}")
endif()
file(WRITE "${PROJECT_BINARY_DIR}/version.txt" "package_version=${paros_package_version}\nprovenance=${paros_provenance}\n"
    "commits_since_release=${paros_commits_since_release}\nwhy=${paros_why}\n")
