# Cross build for 64-bit ARM Linux with GNU's toolchain (Debian: g++-aarch64-linux-gnu). The
# tests run the result under qemu-user (Debian: qemu-user-static), which only they need.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

include("${CMAKE_CURRENT_LIST_DIR}/ParosCrossToolchain.cmake")
paros_cross_toolchain(aarch64-linux-gnu g++-aarch64-linux-gnu)

# A program linked against the shared C library finds it, and its loader, under -L.
find_program(PAROS_QEMU qemu-aarch64-static)
if(PAROS_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PAROS_QEMU} -L /usr/aarch64-linux-gnu)
endif()

include("${CMAKE_CURRENT_LIST_DIR}/ParosBuildTools.cmake")
