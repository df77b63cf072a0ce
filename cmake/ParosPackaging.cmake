# What `cmake --install` puts in place, and the packages that CPack makes of it: a .tar.gz and a
# .deb on Linux, a .zip laid out for Windows, and a .tar.gz of the sources.
include(GNUInstallDirs)

set(PAROS_PACKAGE_CONTACT "The paros developers" CACHE STRING
    "The packager, as \"Name <address>\", named as the maintainer of the .deb")

if(WIN32)
    # Windows users expect the program and its documents side by side at the top of the folder.
    install(TARGETS paros RUNTIME DESTINATION . COMPONENT program)
    install(FILES README.md LICENSE CHANGELOG.md DESTINATION . COMPONENT documents)
else()
    install(TARGETS paros RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
    install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT readme)
    install(FILES LICENSE CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documents)

    # Compressed as Debian wants manual pages: at most, and with no name or time in the header.
    find_program(GZIP gzip REQUIRED)
    function(paros_gzip file)
        add_custom_command(OUTPUT "${file}.gz" COMMAND "${GZIP}" -9nkf "${file}" DEPENDS "${file}" VERBATIM)
    endfunction()
    configure_file(doc/paros.1 paros.1 COPYONLY)
    paros_gzip("${PROJECT_BINARY_DIR}/paros.1")
    install(FILES "${PROJECT_BINARY_DIR}/paros.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT manual)

    # The .deb carries the licence and the changelog in Debian's own formats instead.
    string(REPLACE "Copyright (c) " "" copyright_holders "${paros_copyright}")
    file(READ "${PROJECT_SOURCE_DIR}/LICENSE" license_text)
    string(FIND "${license_text}" "${paros_copyright}\n\n" at)
    string(LENGTH "${paros_copyright}\n\n" skip)
    math(EXPR at "${at} + ${skip}")
    string(SUBSTRING "${license_text}" ${at} -1 license_text)
    string(STRIP "${license_text}" license_text)
    string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
    string(REPLACE "\n" "\n " license_text " ${license_text}")
    configure_file(cmake/debian-copyright.in debian/copyright @ONLY)

    # The items of this version in CHANGELOG.md, as the items of a Debian changelog entry.
    file(READ "${PROJECT_SOURCE_DIR}/CHANGELOG.md" changes)
    string(FIND "${changes}" "\n## ${PROJECT_VERSION} " at)
    if(at EQUAL -1)
        message(FATAL_ERROR "CHANGELOG.md has no section for version ${PROJECT_VERSION}")
    endif()
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${changes}" ${at} -1 changes)
    string(FIND "${changes}" "\n" at)
    string(SUBSTRING "${changes}" ${at} -1 changes)
    string(FIND "${changes}" "\n## " at)
    string(SUBSTRING "${changes}" 0 ${at} changes)
    string(REGEX REPLACE "\n[^ \n-][^\n]*" "" changes "${changes}") # prose between the items
    string(REPLACE "\n  " "\n    " changes "${changes}")
    string(REPLACE "\n- " "\n  * " changes "${changes}")
    string(STRIP "${changes}" changes)
    set(changes "  ${changes}")
    # SOURCE_DATE_EPOCH, when set, gives the date, so that a release can be made again bit for bit.
    string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
    configure_file(cmake/debian-changelog.in debian/changelog @ONLY)
    paros_gzip("${PROJECT_BINARY_DIR}/debian/changelog")
    add_custom_target(compressed_documents ALL
        DEPENDS "${PROJECT_BINARY_DIR}/paros.1.gz" "${PROJECT_BINARY_DIR}/debian/changelog.gz")
    install(FILES "${PROJECT_BINARY_DIR}/debian/copyright" "${PROJECT_BINARY_DIR}/debian/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)
endif()

set(CPACK_VERBATIM_VARIABLES ON) # the description and the patterns below hold quotes and backslashes
set(CPACK_PACKAGE_VENDOR "${paros_vendor}")
set(CPACK_PACKAGE_CONTACT "${PAROS_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "paros asks for ten whole numbers, one after another, behind the prompts
j(1) = to j(10) =, and then lists the even ones among them in the order
they were entered, each followed by a comma, after the heading
\"a H halmaz elemei:\". Its texts are in Hungarian. It reads the numbers
as C++ reads an int, and reports input that ends early, cannot be read or
holds no valid number, and output that cannot be written.")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_STRIP_FILES ON)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR TGZ DEB)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # the C library's version, found by dpkg-shlibdeps
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/ParosCPackOptions.cmake")

# The source package holds what is under version control and nothing else.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build/" "/CMakeUserPresets\\.json$")
string(FIND "${PROJECT_BINARY_DIR}/" "${PROJECT_SOURCE_DIR}/" inside)
if(inside EQUAL 0)
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" binary_dir "${PROJECT_BINARY_DIR}")
    list(APPEND CPACK_SOURCE_IGNORE_FILES "^${binary_dir}/")
endif()

include(CPack)
