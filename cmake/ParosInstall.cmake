# What `cmake --install` puts in place: for Linux the program, its manual page and the README under
# GNU's folders; for Windows the program, its documents and the licences and notices of what it
# links in. The folders that it makes are 0755 whatever the umask, and listed for the target
# uninstall in install_folders.txt, beside install_manifest.txt, a file a line: no line breaks.
include(GNUInstallDirs)
set(paros_folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR})
if(WIN32)
    set(paros_folders . licences)
endif()
install(CODE "set(paros_folders [[${paros_folders}]])\nset(paros_made [[${PROJECT_BINARY_DIR}/install_folders.txt]])")
install(CODE [[
    set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    if(prefix MATCHES "\n")
        message(FATAL_ERROR "paros does not install to a prefix with a line break, which its uninstall could not name")
    endif()
    set(new_folders "")
    foreach(folder IN LISTS paros_folders)
        cmake_path(SET folder NORMALIZE "${prefix}/${folder}/")
        cmake_path(GET folder PARENT_PATH folder)
        while(NOT EXISTS "${folder}")
            list(APPEND new_folders "${folder}")
            cmake_path(GET folder PARENT_PATH folder)
        endwhile()
    endforeach()
]])
if(WIN32)
    install(TARGETS paros RUNTIME DESTINATION .)
    install(FILES README.md LICENSE CHANGELOG.md DESTINATION .)
    paros_require_file(PAROS_MINGW_COPYRIGHT copyright FOR "The licence of the mingw-w64 runtime in paros.exe"
        PACKAGES mingw-w64-common PATHS /usr/share/doc/mingw-w64-common)
    install(FILES "${PAROS_MINGW_COPYRIGHT}" RENAME mingw-w64.txt DESTINATION licences)
    foreach(text IN ITEMS GPL-3 GCC-RUNTIME-LIBRARY-EXCEPTION NOTICES)
        install(FILES packaging/licences/${text} RENAME ${text}.txt DESTINATION licences)
    endforeach()
else()
    install(TARGETS paros RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
    # Compressed as Debian wants manual pages: at most, with no name or time in the header.
    paros_require_program(GZIP gzip FOR "The manual page" PACKAGES gzip)
    configure_file(doc/paros.1 paros.1 COPYONLY)
    add_custom_command(OUTPUT paros.1.gz COMMAND "${GZIP}" -9nkf paros.1 DEPENDS "${PROJECT_BINARY_DIR}/paros.1")
    add_custom_target(manual ALL DEPENDS paros.1.gz)
    install(FILES "${PROJECT_BINARY_DIR}/paros.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# mkdir leaves out what the umask forbids: anyone may reach what is installed.
install(CODE [[
    foreach(folder IN LISTS new_folders)
        file(CHMOD "${folder}" DIRECTORY_PERMISSIONS
            OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        file(APPEND "${paros_made}" "${folder}\n")
    endforeach()
]])
add_custom_target(uninstall COMMAND "${CMAKE_COMMAND}" -P "${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake"
    WORKING_DIRECTORY "${PROJECT_BINARY_DIR}" VERBATIM)
