# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix). The
# posix-threads variant of the compilers, which Qt needs for std::thread and its mutexes.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PLIMO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PLIMO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLIMO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PLIMO_MINGW_TRIPLET}-windres)
set(CMAKE_STRIP ${PLIMO_MINGW_TRIPLET}-strip)

# Headers, libraries and CMake packages come from the Windows side only (MinGW's own folder and,
# appended by Qt's toolchain file, the cross-built Qt); programs that run during the build are
# the build machine's.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${PLIMO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
