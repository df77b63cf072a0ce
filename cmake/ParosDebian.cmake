# The .deb, which CPack makes when PAROS_PACKAGE_CONTACT names its maintainer: Debian's copyright
# and changelog.gz in place of LICENSE and CHANGELOG.md, and CPack's settings for it. Sets
# paros_deb, and appends to `documents` what must be made for it.
set(PAROS_PACKAGE_CONTACT "" CACHE STRING
    "The packager, as \"Name <address>\", named as the maintainer of the .deb; without one no .deb is made")
if(PAROS_PACKAGE_CONTACT STREQUAL "")
    set(paros_deb OFF)
    return()
endif()
if(NOT PAROS_PACKAGE_CONTACT MATCHES "^[^ <>,][^<>,]* <[^ <>@,]+@[^ <>@,]+>$")
    message(FATAL_ERROR "PAROS_PACKAGE_CONTACT must be \"Name <address>\", not \"${PAROS_PACKAGE_CONTACT}\"")
endif()
set(paros_deb ON)

# copyright, in Debian's machine-readable format, from LICENSE.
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

# changelog: the items of this version in CHANGELOG.md, as the items of a Debian changelog entry.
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
list(APPEND documents "${PROJECT_BINARY_DIR}/debian/changelog.gz")
install(FILES "${PROJECT_BINARY_DIR}/debian/copyright" "${PROJECT_BINARY_DIR}/debian/changelog.gz"
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_VERBATIM_VARIABLES ON) # the description holds quotes
set(CPACK_PACKAGE_CONTACT "${PAROS_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "paros asks for ten whole numbers, one after another, behind the prompts
j(1) = to j(10) =, and then lists the even ones among them in the order
they were entered, each followed by a comma, after the heading
\"a H halmaz elemei:\". Its texts are in Hungarian. It reads the numbers
as C++ reads an int, and reports input that ends early, cannot be read or
holds no valid number, and output that cannot be written.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # the C library's version, found by dpkg-shlibdeps
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON) # the control files' modes as Debian sets them
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL program manual readme debian) # the licence and changelog in Debian's formats
set(CPACK_SOURCE_GENERATOR "") # the sources are packaged from git by the target packages
include(CPack)
