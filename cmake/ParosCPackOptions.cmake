# Read by cpack for each generator it runs. The .deb carries the licence and the changelog in
# Debian's formats, as copyright and changelog.gz, in place of LICENSE and CHANGELOG.md.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
    set(CPACK_COMPONENTS_ALL program manual readme debian)
endif()
