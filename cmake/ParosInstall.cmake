# What `cmake --install` puts in place: for Linux the program, its manual page and the README
# under GNU's folders, as a distribution's package holds them; for Windows the program, its
# documents and the licences of what it links in, side by side.
include(GNUInstallDirs)

if(WIN32)
    set(paros_install_folders . licences)
else()
    set(paros_install_folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR})
endif()

# Before anything is written: the manifest names one file a line, so a prefix with a line break
# could not be undone by it; and the folders that the install is about to make.
install(CODE "set(paros_install_folders [[${paros_install_folders}]])")
install(CODE [[
    set(paros_prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    if(paros_prefix MATCHES "\n")
        message(FATAL_ERROR "paros does not install to a prefix with a line break in its name: "
            "install_manifest.txt, which lists one file a line, could not name its files")
    endif()
    set(paros_new_folders)
    foreach(folder IN LISTS paros_install_folders)
        set(folder "${paros_prefix}/${folder}")
        while(NOT EXISTS "${folder}")
            list(APPEND paros_new_folders "${folder}")
            get_filename_component(folder "${folder}" DIRECTORY)
        endwhile()
    endforeach()
]])

# paros.exe carries the C++ runtime and libgcc of mingw-w64's GCC, and its start-up code, and
# with them their licences, the texts as they are. The notices that a package's build derives
# from what it linked in join them there (packaging/CMakeLists.txt).
if(WIN32)
    install(TARGETS paros RUNTIME DESTINATION .)
    install(FILES README.md LICENSE CHANGELOG.md DESTINATION .)
    set(licences "${PROJECT_SOURCE_DIR}/packaging/licences")
    paros_require_file(PAROS_MINGW_COPYRIGHT copyright
        FOR "The licence of the mingw-w64 runtime, which paros.exe links in,"
        PACKAGES mingw-w64-common PATHS /usr/share/doc/mingw-w64-common)
    install(FILES "${licences}/GPL-3" RENAME GPL-3.txt DESTINATION licences)
    install(FILES "${licences}/GCC-RUNTIME-LIBRARY-EXCEPTION" RENAME GCC-RUNTIME-LIBRARY-EXCEPTION.txt
        DESTINATION licences)
    install(FILES "${PAROS_MINGW_COPYRIGHT}" RENAME mingw-w64.txt DESTINATION licences)
else()
    install(TARGETS paros RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

    # Compressed as Debian wants manual pages: at most, and with no name or time in the header.
    paros_require_program(GZIP gzip FOR "The manual page" PACKAGES gzip)
    # The page names the release it describes in its footer: its version and its day.
    file(STRINGS doc/paros.1 manual_title REGEX "^\\.TH ")
    string(TOUPPER "${PROJECT_NAME}" title)
    set(expected ".TH ${title} 1 ${paros_release_date} \"${PROJECT_NAME} ${PROJECT_VERSION}\"")
    string(FIND "${manual_title} " "${expected} " at)
    if(NOT at EQUAL 0)
        message(FATAL_ERROR "The title line of doc/paros.1 must begin ${expected}, the day and the version of the "
            "release that CHANGELOG.md gives: ${manual_title}")
    endif()
    configure_file(doc/paros.1 paros.1 COPYONLY)
    add_custom_command(OUTPUT paros.1.gz COMMAND "${GZIP}" -9nkf paros.1 DEPENDS "${PROJECT_BINARY_DIR}/paros.1"
        VERBATIM)
    add_custom_target(manual ALL DEPENDS paros.1.gz)
    install(FILES "${PROJECT_BINARY_DIR}/paros.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# mkdir leaves out what the umask forbids, so the folders that the install made are given their
# modes afterwards: anyone may reach what is installed, whatever the umask.
install(CODE [[
    foreach(folder IN LISTS paros_new_folders)
        if(IS_DIRECTORY "${folder}")
            file(CHMOD "${folder}" DIRECTORY_PERMISSIONS
                OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        endif()
    endforeach()
]])
