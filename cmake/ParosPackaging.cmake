# What `cmake --install` puts in place, and the target `packages`, which makes of it the packages
# of a release (cmake/paros_packages.cmake): for Linux a .tar.gz, the sources as a .tar.gz and,
# given a maintainer, a .deb; for Windows a .zip.
include(GNUInstallDirs)

# Whatever the umask: anyone may reach what is installed, and the packages are the same on any
# builder.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
    set(package_system win32)
    # Windows users expect the program and its documents side by side at the top of the folder.
    install(TARGETS paros RUNTIME DESTINATION . COMPONENT program)
    install(FILES README.md LICENSE CHANGELOG.md DESTINATION . COMPONENT documents)
else()
    set(package_system ${CMAKE_SYSTEM_NAME})
    install(TARGETS paros RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
    install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT readme)
    install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documents)

    # Compressed as Debian wants manual pages: at most, and with no name or time in the header.
    find_program(GZIP gzip REQUIRED)
    function(paros_gzip file)
        add_custom_command(OUTPUT "${file}.gz" COMMAND "${GZIP}" -9nkf "${file}" DEPENDS "${file}" VERBATIM)
    endfunction()
    # The page names the version it describes in its footer.
    file(STRINGS doc/paros.1 manual_title REGEX "^\\.TH ")
    string(FIND "${manual_title}" " \"${PROJECT_NAME} ${PROJECT_VERSION}\" " at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The title line of doc/paros.1 must name \"${PROJECT_NAME} ${PROJECT_VERSION}\": ${manual_title}")
    endif()
    configure_file(doc/paros.1 paros.1 COPYONLY)
    paros_gzip("${PROJECT_BINARY_DIR}/paros.1")
    install(FILES "${PROJECT_BINARY_DIR}/paros.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)
    set(documents "${PROJECT_BINARY_DIR}/paros.1.gz")

    include(ParosDebian)
    add_custom_target(compressed_documents ALL DEPENDS ${documents})
endif()

find_package(Python3 COMPONENTS Interpreter)
add_custom_target(packages
    COMMAND "${CMAKE_COMMAND}"
        "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}" "-DBINARY_DIR=${PROJECT_BINARY_DIR}"
        "-DNAME=${PROJECT_NAME}-${PROJECT_VERSION}" "-DSYSTEM=${package_system}" "-DWINDOWS=${WIN32}"
        "-DPYTHON=${Python3_EXECUTABLE}" "-DCPACK=${CMAKE_CPACK_COMMAND}" "-DDEB=${paros_deb}"
        -P "${PROJECT_SOURCE_DIR}/cmake/paros_packages.cmake"
    USES_TERMINAL VERBATIM)
add_dependencies(packages paros)
if(TARGET compressed_documents)
    add_dependencies(packages compressed_documents)
endif()
