#!/usr/bin/env bash
# A tile missing from the Windows tile folder: the first press, which repaints the character's
# cell, brings the report naming the file by its Windows path, on stderr and in a box, and once
# the box is answered the game ends with exit code 1.
# Usage: missing_tile.sh (through in_wine.sh, in an X server)
set -euo pipefail
. "$(dirname "$0")/../real_window/common.sh"
setup_work

plimo-tiles.exe >/dev/null
rm "$WINDOWS_TILE_FOLDER/Character.bmp"
start_plimo plimo.exe
window=$(wait_for_window "$WINDOW_TITLE")
press "$window" RIGHT
box=$(wait_for_window "$BOX_TITLE")
answer_box "$box"
wait_for_exit
[ "$EXIT_CODE" = 1 ] || fail "the program ended with exit code $EXIT_CODE"
expected='plimo: Run-time error: Can'\''t load the tile picture "c:\My Documents\ruviroded\Character.bmp": '
grep -qF -- "$expected" "$WORK/stderr" || fail "no report naming the tile by its Windows path; stderr: $(program_stderr)"
grep -F -- "$expected" "$WORK/stderr"
