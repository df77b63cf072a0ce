# Cross build for 64-bit ARM Linux with GNU's toolchain, whose tests run under qemu-user: with no
# -L, it finds the loader where Debian's arm64 C library puts it, and the libraries the .deb needs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PAROS_DEBIAN_ARCHITECTURE arm64)
set(paros_cross aarch64-linux-gnu g++-aarch64-linux-gnu)
find_program(PAROS_QEMU qemu-aarch64-static)
if(PAROS_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PAROS_QEMU})
endif()
include("${CMAKE_CURRENT_LIST_DIR}/ParosToolchain.cmake")
