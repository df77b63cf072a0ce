# cmake -P paros_packages.cmake, as the target `packages` runs it, with these set:
#   SOURCE_DIR, BINARY_DIR  the project's source and build folders
#   NAME                    paros-<version>, which starts the name of every package
#   SYSTEM                  the system the program is built for, in the packages' names
#   WINDOWS                 ON when that is Windows
#   PYTHON                  the Python 3 interpreter, for make_archive.py
#   CPACK                   cpack, for the .deb
#   DEB                     ON when the .deb has a maintainer, and so is made
# Makes in BINARY_DIR the packages of a release, and SHA256SUMS of them: for Windows
# paros-<version>-win32.zip; otherwise paros-<version>-Linux.tar.gz, paros-<version>-Source.tar.gz
# and, given a maintainer, paros_<version>_<architecture>.deb.
if(NOT EXISTS "${PYTHON}")
    message(FATAL_ERROR "The packages are made with Python 3; on Debian install the package python3.")
endif()

# make_archive(FILE ARGS...): the archive FILE, which make_archive.py writes as ARGS say.
function(make_archive file)
    execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/make_archive.py" "${BINARY_DIR}/${file}" ${ARGN}
        COMMAND_ERROR_IS_FATAL ANY)
    message(STATUS "Made ${BINARY_DIR}/${file}")
endfunction()

# The program and its documents, as `cmake --install` puts them in place.
if(WINDOWS)
    set(binary_package "${NAME}-${SYSTEM}.zip")
    set(strip) # paros.exe is linked stripped: strip would write a time stamp into it again
else()
    set(binary_package "${NAME}-${SYSTEM}.tar.gz")
    set(strip --strip)
endif()
set(stage "${BINARY_DIR}/packaging/${NAME}-${SYSTEM}")
file(REMOVE_RECURSE "${stage}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BINARY_DIR}" --prefix "${stage}" ${strip}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
make_archive("${binary_package}" "${NAME}-${SYSTEM}" --tree "${stage}")
set(packages "${binary_package}")

if(NOT WINDOWS)
    make_archive("${NAME}-Source.tar.gz" "${NAME}-Source" --git "${SOURCE_DIR}")
    list(APPEND packages "${NAME}-Source.tar.gz")

    # A .deb of an earlier run is made again or goes, so that every package here is of this run.
    string(REPLACE "-" "_" deb_prefix "${NAME}")
    file(GLOB old_debs "${BINARY_DIR}/${deb_prefix}_*.deb")
    if(old_debs)
        file(REMOVE ${old_debs})
    endif()
    if(DEB)
        # cpack makes the .deb's folders with the umask it is given, where Debian wants 0755.
        execute_process(COMMAND sh -c "umask 022 && exec \"$0\" -G DEB" "${CPACK}" WORKING_DIRECTORY "${BINARY_DIR}"
            OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
        file(GLOB deb RELATIVE "${BINARY_DIR}" "${BINARY_DIR}/${deb_prefix}_*.deb")
        message(STATUS "Made ${BINARY_DIR}/${deb}")
        list(APPEND packages "${deb}")
    endif()
endif()

list(SORT packages)
set(sums "")
foreach(package IN LISTS packages)
    file(SHA256 "${BINARY_DIR}/${package}" sum)
    string(APPEND sums "${sum}  ${package}\n")
endforeach()
file(WRITE "${BINARY_DIR}/SHA256SUMS" "${sums}")
message(STATUS "Made ${BINARY_DIR}/SHA256SUMS")

if(NOT WINDOWS AND NOT DEB)
    message(NOTICE "No .deb was made: it must name its maintainer, and PAROS_PACKAGE_CONTACT names none. "
        "Configure with -DPAROS_PACKAGE_CONTACT=\"Name <address>\" to make it, as the README shows.")
endif()
