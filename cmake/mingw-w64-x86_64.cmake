# Toolchain file: 64-bit Windows executables from Debian's MinGW-w64 (g++-mingw-w64-x86-64).
# Usage: cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELMORANT_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELMORANT_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${VELMORANT_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${VELMORANT_MINGW_PREFIX}-windres)

# Libraries and headers only from the cross toolchain's own tree; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VELMORANT_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
