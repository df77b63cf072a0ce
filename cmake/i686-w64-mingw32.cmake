# Cross build for 32-bit Windows with the mingw-w64 toolchain (Debian: g++-mingw-w64-i686).
# The tests run the result under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

include("${CMAKE_CURRENT_LIST_DIR}/ParosCrossToolchain.cmake")
paros_cross_toolchain(i686-w64-mingw32 g++-mingw-w64-i686)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)

include("${CMAKE_CURRENT_LIST_DIR}/ParosBuildTools.cmake")
