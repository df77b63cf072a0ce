# What `cmake --install` puts in place, and the target `packages`, which makes of it the packages
# of a release with cmake/make_packages.py: for Linux a .tar.gz, the sources as a .tar.gz and,
# given a maintainer, a .deb; for Windows a .zip.
include(GNUInstallDirs)

# Whatever the umask: anyone may reach what is installed.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
    # Windows users expect the program and its documents side by side at the top of the folder.
    install(TARGETS paros RUNTIME DESTINATION . COMPONENT program)
    install(FILES README.md LICENSE CHANGELOG.md DESTINATION . COMPONENT documents)
    set(package_options --system win32 --archive zip --components program documents)
else()
    install(TARGETS paros RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
    install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT readme)
    install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documents)

    # Compressed as Debian wants manual pages: at most, and with no name or time in the header.
    find_program(GZIP gzip REQUIRED)
    # The page names the version it describes in its footer.
    file(STRINGS doc/paros.1 manual_title REGEX "^\\.TH ")
    string(FIND "${manual_title}" " \"${PROJECT_NAME} ${PROJECT_VERSION}\" " at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The title line of doc/paros.1 must name \"${PROJECT_NAME} ${PROJECT_VERSION}\": ${manual_title}")
    endif()
    configure_file(doc/paros.1 paros.1 COPYONLY)
    add_custom_command(OUTPUT paros.1.gz COMMAND "${GZIP}" -9nkf paros.1 DEPENDS "${PROJECT_BINARY_DIR}/paros.1"
        VERBATIM)
    add_custom_target(manual ALL DEPENDS paros.1.gz)
    install(FILES "${PROJECT_BINARY_DIR}/paros.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)

    # The .deb holds Debian's own copyright and changelog.gz in place of LICENSE and CHANGELOG.md.
    set(PAROS_PACKAGE_CONTACT "" CACHE STRING
        "The packager, as \"Name <address>\", named as the maintainer of the .deb; without one no .deb is made")
    if(NOT PAROS_PACKAGE_CONTACT STREQUAL "" AND
            NOT PAROS_PACKAGE_CONTACT MATCHES "^[^ <>,][^<>,]* <[^ <>@,]+@[^ <>@,]+>$")
        message(FATAL_ERROR "PAROS_PACKAGE_CONTACT must be \"Name <address>\", not \"${PAROS_PACKAGE_CONTACT}\"")
    endif()
    set(package_options --system ${CMAKE_SYSTEM_NAME} --archive tar.gz --components program manual readme documents
        --strip --source-package --deb-components program manual readme "--maintainer=${PAROS_PACKAGE_CONTACT}")
endif()

# Anyone who runs cpack by habit learns where the packages come from, rather than getting
# packages of other bytes under the same names; so do CMake's targets package and
# package_source, which run cpack on these files.
foreach(config IN ITEMS CPackConfig.cmake CPackSourceConfig.cmake)
    configure_file(cmake/no-cpack.cmake.in ${config} @ONLY)
endforeach()

find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
    add_custom_target(packages
        COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/cmake/make_packages.py"
            "--cmake=${CMAKE_COMMAND}" "--source=${PROJECT_SOURCE_DIR}" "--build=${PROJECT_BINARY_DIR}"
            "--name=${PROJECT_NAME}" "--version=${PROJECT_VERSION}" "--summary=${PROJECT_DESCRIPTION}"
            ${package_options}
        USES_TERMINAL VERBATIM)
else()
    add_custom_target(packages
        COMMAND "${CMAKE_COMMAND}" -E echo "The packages are made with Python 3; on Debian install the package python3."
        COMMAND "${CMAKE_COMMAND}" -E false
        VERBATIM)
endif()
add_dependencies(packages paros)
if(TARGET manual)
    add_dependencies(packages manual)
endif()
