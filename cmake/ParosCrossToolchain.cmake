# paros_cross_toolchain(PREFIX PACKAGE): uses GNU's cross toolchain PREFIX, such as
# i686-w64-mingw32, with the libraries and headers of its own root; names the Debian PACKAGE that
# gives it where its C++ compiler is missing. For the toolchain files beside it.
include("${CMAKE_CURRENT_LIST_DIR}/ParosTools.cmake")

macro(paros_cross_toolchain prefix package)
    paros_require_program(PAROS_CROSS_CXX ${prefix}-g++ FOR "This cross build" PACKAGES ${package})
    set(CMAKE_C_COMPILER ${prefix}-gcc)
    set(CMAKE_CXX_COMPILER ${PAROS_CROSS_CXX})

    set(CMAKE_FIND_ROOT_PATH /usr/${prefix})
    set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
    set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
    set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
    set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endmacro()
