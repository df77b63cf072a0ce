# Cross build for 64-bit ARM Linux with GNU's toolchain (Debian: g++-aarch64-linux-gnu). The
# tests run the result under qemu-user (Debian: qemu-user-static), which only they need.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PAROS_DEBIAN_ARCHITECTURE arm64)

include("${CMAKE_CURRENT_LIST_DIR}/ParosCrossToolchain.cmake")
paros_cross_toolchain(aarch64-linux-gnu g++-aarch64-linux-gnu)

# With no -L, qemu-user finds the program's loader where Debian's own arm64 C library puts it, and
# the loader the libraries beside it: the tests run the program with the libraries that its .deb
# depends on, not the cross toolchain's copies.
find_program(PAROS_QEMU qemu-aarch64-static)
if(PAROS_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PAROS_QEMU})
endif()

include("${CMAKE_CURRENT_LIST_DIR}/ParosBuildTools.cmake")
