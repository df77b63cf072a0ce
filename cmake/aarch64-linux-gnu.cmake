# Cross build for 64-bit ARM Linux with GNU's toolchain (Debian: g++-aarch64-linux-gnu). The
# tests run the result under qemu-user (Debian: qemu-user-static).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(toolchain_prefix aarch64-linux-gnu)
find_program(PAROS_AARCH64_CXX ${toolchain_prefix}-g++)
if(NOT PAROS_AARCH64_CXX)
    message(FATAL_ERROR "The aarch64 build needs the cross compiler ${toolchain_prefix}-g++; "
        "on Debian install the package g++-aarch64-linux-gnu.")
endif()
set(CMAKE_C_COMPILER ${toolchain_prefix}-gcc)
set(CMAKE_CXX_COMPILER ${PAROS_AARCH64_CXX})

set(CMAKE_FIND_ROOT_PATH /usr/${toolchain_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A program linked against the shared C library finds it, and its loader, under -L.
find_program(PAROS_QEMU qemu-aarch64-static)
if(NOT PAROS_QEMU)
    message(FATAL_ERROR "The aarch64 build runs its program under qemu-aarch64-static; "
        "on Debian install the package qemu-user-static.")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${PAROS_QEMU} -L /usr/${toolchain_prefix})
