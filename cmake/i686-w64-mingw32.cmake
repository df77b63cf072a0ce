# Cross build for 32-bit Windows with the mingw-w64 toolchain. The tests run the result under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(paros_cross i686-w64-mingw32 g++-mingw-w64-i686)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
include("${CMAKE_CURRENT_LIST_DIR}/ParosToolchain.cmake")
