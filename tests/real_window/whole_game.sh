#!/usr/bin/env bash
# A whole game in the real window, played with real clicks along a quickest route: every refusal
# box is answered, the win box comes after the last press, and answering it ends the program
# with exit code 0.
set -euo pipefail
plimo=$1
plimo_tiles=$2
here=$(dirname "$0")
. "$here/common.sh"

setup_work
"$plimo_tiles" >/dev/null
start_plimo "$plimo"
window=$(wait_for_window "$WINDOW_TITLE")

play_route "$window" "$QUICKEST_ROUTE"
last=${#QUICKEST_ROUTE}
refusals=0
for number in "${BOX_PRESSES[@]}"; do
    [ "$number" = "$last" ] || refusals=$((refusals + 1))
done
# The three presses against the edge at a corner each brought the edge message.
[ "$refusals" = 3 ] || fail "$refusals refusal boxes during the game (after presses ${BOX_PRESSES[*]}), expected 3"

answer_win_box "$QUICKEST_ROUTE"
[ "$EXIT_CODE" = "0" ] || fail "the program ended with exit code $EXIT_CODE after the win"
[ -z "$(program_stderr)" ] || fail "the program wrote to stderr: $(program_stderr)"
