# The toolchain of the presets that build for this machine: its own compiler, as CMake finds it.
include("${CMAKE_CURRENT_LIST_DIR}/ParosToolchain.cmake")
