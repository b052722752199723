#!/usr/bin/env bash
# The real program in a real X window: its title exactly as given, its client size, the board's
# pixels as a player first sees them, and KILL ending it with exit code 0.
set -euo pipefail
plimo=$1
board_snapshot=$2
here=$(dirname "$0")
. "$here/common.sh"

setup_work  # the home folder has no tile folder: nothing is read before the first press

start_plimo "$plimo"
window=$(wait_for_window "$WINDOW_TITLE")

[ "$(xdotool getwindowname "$window")" = "$WINDOW_TITLE" ] || fail "title is '$(xdotool getwindowname "$window")'"
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "272x176" ] || fail "client area is $size"

sleep 0.5  # let the first frame reach the screen
import -window "$window" "$WORK/screen.png"
"$board_snapshot" "$WORK/expected.png"
convert "$WORK/screen.png" -crop 176x176+0+0 +repage "$WORK/board.png"
differing=$(compare -metric AE "$WORK/board.png" "$WORK/expected.png" null: 2>&1 || true)
[ "$differing" = "0" ] || fail "$differing board pixels differ from the start position"

press "$window" KILL
wait_for_exit
[ "$EXIT_CODE" = "0" ] || fail "KILL ended the program with exit code $EXIT_CODE"
[ -z "$(program_stderr)" ] || fail "the program wrote to stderr: $(program_stderr)"
