# The programs that CMake itself needs for a preset's build, named with their Debian packages where
# the machine lacks them, as CMake's own words would not: the generator's, which CMake looks for
# before it reads any of the project's code but the toolchain file, and the compiler that the
# preset names. Every preset's toolchain file ends with it.
include("${CMAKE_CURRENT_LIST_DIR}/ParosTools.cmake")

# The Debian package of each compiler that a preset may name.
set(paros_package_of_clang++ clang)

if(CMAKE_GENERATOR STREQUAL "Ninja")
    paros_require_program(CMAKE_MAKE_PROGRAM ninja FOR "The Ninja generator" PACKAGES ninja-build)
endif()
# A cross toolchain names its compiler by its path, having looked for it.
if(CMAKE_CXX_COMPILER AND NOT IS_ABSOLUTE "${CMAKE_CXX_COMPILER}")
    if(NOT DEFINED paros_package_of_${CMAKE_CXX_COMPILER})
        message(FATAL_ERROR "cmake/ParosBuildTools.cmake names no Debian package of the compiler ${CMAKE_CXX_COMPILER}")
    endif()
    paros_require_program(PAROS_NAMED_CXX "${CMAKE_CXX_COMPILER}" FOR "This build"
        PACKAGES ${paros_package_of_${CMAKE_CXX_COMPILER}})
endif()
get_property(missing GLOBAL PROPERTY PAROS_MISSING)
if(missing)
    message(FATAL_ERROR "CMake cannot go on without the programs above.")
endif()
