# The toolchain of the presets that build for this machine: its own compiler, as CMake finds it,
# once the programs that CMake needs are known to be there.
include("${CMAKE_CURRENT_LIST_DIR}/ParosBuildTools.cmake")
