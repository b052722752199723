#!/usr/bin/env bash
# Installs what the tests need, builds, and runs the whole test suite; then the game built for
# Windows and played under Wine; then the same suite again built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short fuzz run of the tile decoder with clang's libFuzzer.
# Each of the four has a build folder of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh tests
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release -DPLIMO_BUILD_TESTS=ON >/dev/null
cmake --build build/test --parallel
# Every test carries one of the labels of tests/CMakeLists.txt, which the README's inner loop uses.
unlabelled=$(ctest --test-dir build/test -N -LE '^(unit|x11|screen-reader|wayland|package|soak)$' | grep -E '^ *Test +#' || true)
[ -z "$unlabelled" ] || { echo "tests without one of the labels that tests/CMakeLists.txt lists:"; echo "$unlabelled"; exit 1; } >&2
ctest --test-dir build/test --output-on-failure --parallel "$(nproc)" --timeout 300

# The game for Windows: Qt cross-built from Debian's own source (once; cached outside the tree),
# both programs built with MinGW-w64, the ZIP and the installer, played under Wine against the
# Linux build above. It runs on Debian 12, whose packages it is made of, and says so elsewhere.
if grep -qx 'VERSION_CODENAME=bookworm' /etc/os-release; then
    bash windows/build.sh
    ctest --test-dir build/windows --output-on-failure --parallel "$(nproc)" --timeout 300
else
    echo "test.sh: the Windows stage is left out: it is made of Debian 12's packages and checked there only" >&2
fi

# The first error ends the test that hit it, with a stack. The options are set for the build too,
# which runs the test programs to list their tests.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLIMO_BUILD_TESTS=ON -DPLIMO_TEST_PACKAGE=OFF -DCMAKE_CXX_FLAGS="$sanitizers" >/dev/null
cmake --build build/asan --parallel
ctest --test-dir build/asan --output-on-failure --parallel "$(nproc)" --timeout 900

cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DPLIMO_BUILD_TESTS=OFF \
    -DPLIMO_BUILD_FUZZERS=ON -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,${sanitizers#-fsanitize=}" >/dev/null
cmake --build build/fuzz --parallel --target tile_fuzzer plimo-tiles
ctest --test-dir build/fuzz/fuzz --output-on-failure --timeout 300
