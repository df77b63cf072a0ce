# The programs that CMake itself needs for a preset's build, named with their Debian packages where
# the machine lacks them, as CMake's own words would not: the generator's, which CMake looks for
# before it reads any of the project's code but the toolchain file, and the compiler that the
# preset names. Every preset's toolchain file ends with it.
include("${CMAKE_CURRENT_LIST_DIR}/ParosTools.cmake")

# The Debian package of each compiler that a preset may name, and of c++, which CMake takes where
# none is named.
set(paros_package_of_clang++ clang)
set(paros_package_of_c++ g++)

if(CMAKE_GENERATOR STREQUAL "Ninja")
    paros_require_program(CMAKE_MAKE_PROGRAM ninja FOR "The Ninja generator" PACKAGES ninja-build)
endif()
# A cross toolchain names its compiler by its path, having looked for it; a compiler that CXX
# names is the builder's own affair.
set(compiler "${CMAKE_CXX_COMPILER}")
if(compiler STREQUAL "" AND "$ENV{CXX}" STREQUAL "")
    set(compiler c++)
endif()
if(compiler AND NOT IS_ABSOLUTE "${compiler}")
    if(NOT DEFINED paros_package_of_${compiler})
        message(FATAL_ERROR "cmake/ParosBuildTools.cmake names no Debian package of the compiler ${compiler}")
    endif()
    paros_require_program(PAROS_NAMED_CXX "${compiler}" FOR "This build" PACKAGES ${paros_package_of_${compiler}})
endif()
get_property(missing GLOBAL PROPERTY PAROS_MISSING)
if(missing)
    message(FATAL_ERROR "CMake cannot go on without the programs above.")
endif()
