#!/usr/bin/env bash
# Builds the game (installing what it needs), writes any tile pictures missing from the tile
# folder, and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."

# What the build says, warnings included, goes to stdout: stderr is the game's own.
{
    bash scripts/install-packages.sh game
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DPLIMO_BUILD_TESTS=OFF >/dev/null
    cmake --build build/release --parallel
    build/release/plimo-tiles
} 2>&1
exec build/release/plimo
