#!/usr/bin/env bash
# A whole game in the real window, played with real clicks along a 29-press route: every
# refusal box is answered, the win box comes after the last press, and answering it ends the
# program with exit code 0.
set -euo pipefail
plimo=$1
plimo_tiles=$2
here=$(dirname "$0")
. "$here/common.sh"

setup_work
"$plimo_tiles" >/dev/null
start_plimo "$plimo"
window=$(wait_for_window "Plimo Maze Test")

# Button centres in the client area.
declare -A at=([U]="224 40" [L]="192 72" [R]="256 72" [D]="224 104")
route="L L D D D D R R R R R U U U U U L L L L U D D D D R R R R"

boxes=0
presses=0
for press in $route; do
    read -r x y <<<"${at[$press]}"
    click_at "$window" "$x" "$y"
    presses=$((presses + 1))
    sleep 0.15
    if [ "$presses" -lt 29 ]; then
        boxes=$((boxes + $(answer_box brenvik)))
        sleep 0.1
        kill -0 "$PLIMO_PID" 2>/dev/null || fail "the program ended after press $presses"
    fi
done
# The three presses against a wall at a corner each brought the edge message.
[ "$boxes" = "3" ] || fail "$boxes refusal boxes during the game, expected 3"

box=$(wait_for_window brenvik)
xdotool windowfocus --sync "$box" key Return
wait_for_exit
[ "$EXIT_CODE" = "0" ] || fail "the program ended with exit code $EXIT_CODE after the win"
[ -z "$(program_stderr)" ] || fail "the program wrote to stderr: $(program_stderr)"
