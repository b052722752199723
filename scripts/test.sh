#!/usr/bin/env bash
# Installs what the tests need, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-packages.sh tests
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release -DPLIMO_BUILD_TESTS=ON >/dev/null
cmake --build build/test --parallel
ctest --test-dir build/test --output-on-failure --parallel "$(nproc)" --timeout 300
