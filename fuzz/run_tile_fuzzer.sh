#!/usr/bin/env bash
# Runs the tile fuzzer from fresh seeds: the 13 tiles as plimo-tiles writes them, a tile in each
# other BMP form players may use, and a small file of every header kind Qt reads (header_kinds/:
# OS/2 1.x and 2.x, Windows 3, V4 and V5, with colour tables, colour masks and run-length data). Extra arguments go to libFuzzer; the test command's short
# run passes a run count, a long run passes a larger one or -max_total_time. A crash, a hang or a
# runaway allocation fails the run and leaves the input in the current folder.
#
# Usage: run_tile_fuzzer.sh TILE_FUZZER PLIMO_TILES [LIBFUZZER_OPTION...]
set -euo pipefail
fuzzer=$1
plimo_tiles=$2
shift 2
here=$(dirname "$0")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$plimo_tiles" "$work/seeds" >/dev/null
for form in "16 bottom-up 24" "64 bottom-up 24" "32 top-down 24" "32 bottom-up 8" "32 bottom-up 32" \
    "32 bottom-up rle8" "32 bottom-up rle4"; do
    read -r size order bits <<<"$form"
    /usr/bin/python3 "$here/../tests/hardening/tile_picture.py" "$size" "$order" "$bits" \
        "$work/seeds/$size-$order-$bits.bmp" "$work/cell.ppm"
done
cp "$here/header_kinds/"*.bmp "$work/seeds/"
mkdir "$work/corpus"

# A tile is small: an input over 64 KiB, two seconds of work or 256 MB in one allocation is a fault.
"$fuzzer" -max_len=65536 -timeout=2 -malloc_limit_mb=256 -rss_limit_mb=2048 -print_final_stats=1 "$@" \
    "$work/corpus" "$work/seeds"
