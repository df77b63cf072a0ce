# Cross build for 32-bit Windows with the mingw-w64 toolchain (Debian: g++-mingw-w64-i686).
# The tests run the result under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(toolchain_prefix i686-w64-mingw32)
find_program(PAROS_MINGW_CXX ${toolchain_prefix}-g++)
if(NOT PAROS_MINGW_CXX)
    message(FATAL_ERROR "The Windows build needs the cross compiler ${toolchain_prefix}-g++; "
        "on Debian install the package g++-mingw-w64-i686.")
endif()
set(CMAKE_C_COMPILER ${toolchain_prefix}-gcc)
set(CMAKE_CXX_COMPILER ${PAROS_MINGW_CXX})
set(CMAKE_RC_COMPILER ${toolchain_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${toolchain_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
