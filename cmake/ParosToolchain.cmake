# The end of every preset's toolchain file: the programs that CMake needs before it reads the
# project, the generator's and the compiler, named with their Debian packages where they are
# missing, as CMake's own words would not. A cross toolchain first sets paros_cross to GNU's
# prefix of its compiler and that compiler's package, and gets its own root for what is found.
include("${CMAKE_CURRENT_LIST_DIR}/ParosTools.cmake")
if(CMAKE_GENERATOR STREQUAL "Ninja")
    paros_require_program(CMAKE_MAKE_PROGRAM ninja FOR "The Ninja generator" PACKAGES ninja-build)
endif()
if(paros_cross)
    list(POP_FRONT paros_cross prefix package)
    paros_require_program(PAROS_CROSS_CXX ${prefix}-g++ FOR "This cross build" PACKAGES ${package})
    set(CMAKE_CXX_COMPILER ${PAROS_CROSS_CXX})
    set(CMAKE_FIND_ROOT_PATH /usr/${prefix})
    set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
    foreach(kind IN ITEMS LIBRARY INCLUDE PACKAGE)
        set(CMAKE_FIND_ROOT_PATH_MODE_${kind} ONLY)
    endforeach()
elseif(CMAKE_CXX_COMPILER STREQUAL "clang++")
    paros_require_program(PAROS_NAMED_CXX clang++ FOR "This build" PACKAGES clang)
elseif(NOT CMAKE_CXX_COMPILER AND "$ENV{CXX}" STREQUAL "")
    # c++, which CMake takes where nothing names a compiler; one that CXX names is the builder's.
    paros_require_program(PAROS_NAMED_CXX c++ FOR "This build" PACKAGES g++)
endif()
get_property(missing GLOBAL PROPERTY PAROS_MISSING)
if(missing)
    message(FATAL_ERROR "CMake cannot go on without the programs above.")
endif()
