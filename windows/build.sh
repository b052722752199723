#!/usr/bin/env bash
# Builds the game for 64-bit Windows from Linux: Qt for Windows (windows/build-qt.sh, or its
# cached build), then plimo.exe and plimo-tiles.exe (the "windows" CMake preset, in
# build/windows), the folder that runs as it is on Windows (build/windows/plimo-VERSION), and the
# portable ZIP and the installer (build/windows/plimo-VERSION-windows-x64.zip and .exe).
# PLIMO_JOBS sets the parallelism (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${PLIMO_JOBS:-$(nproc)}

PLIMO_WINDOWS_QT=$(PLIMO_JOBS=$jobs bash windows/build-qt.sh)
export PLIMO_WINDOWS_QT
# A build folder made against another Qt starts afresh (CMake keeps its first toolchain file).
cache=build/windows/CMakeCache.txt
if [ -f "$cache" ] && ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$PLIMO_WINDOWS_QT/lib/cmake/Qt6/qt.toolchain.cmake" "$cache"; then
    rm -rf build/windows
fi
cmake --preset windows >/dev/null
cmake --build --preset windows --parallel "$jobs"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
rm -rf "build/windows/plimo-$version"
cmake --install build/windows --prefix "build/windows/plimo-$version" --strip >/dev/null
(cd build/windows && cpack -B packages >/dev/null)
ls -l build/windows/packages/plimo-"$version"-windows-x64.* | awk '{ print "windows/build.sh:", $5, "bytes", $NF }'
