#!/usr/bin/env bash
# Builds the game (installing what it needs), writes any tile pictures missing from the tile
# folder, and starts the game. It builds into build/release, or into the folder PLIMO_BUILD_DIR
# names.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PLIMO_BUILD_DIR:-build/release}

# What the build says, warnings included, goes to stdout: stderr is the game's own.
{
    bash scripts/install-packages.sh game
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLIMO_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" --parallel
    "$build/plimo-tiles"
} 2>&1
exec "$build/plimo"
