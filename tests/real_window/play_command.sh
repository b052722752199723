#!/usr/bin/env bash
# The README's play command, as a player runs it with an empty home folder: scripts/play.sh
# builds the game, writes the 13 tiles into the tile folder and starts the game, which then plays
# from those tiles and quits with exit code 0. What the build says goes to stdout, so that a
# compiler's warning is never taken for the game writing to stderr. It builds into a folder of the
# test's own (PLIMO_BUILD_DIR), never into the source folder.
# Usage: play_command.sh SOURCE-FOLDER BUILD-FOLDER
set -euo pipefail
source_folder=$1
build_folder=$2
here=$(dirname "$0")
. "$here/common.sh"

setup_work
export PLIMO_BUILD_DIR=$build_folder
start_plimo bash "$source_folder/scripts/play.sh"
# The build comes first, and may take minutes on a small machine.
window=
for _ in $(seq 1200); do
    window=$(xdotool search --onlyvisible --name "^${WINDOW_TITLE}\$" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    plimo_runs || { tail -n 20 "$WORK/stdout" >&2; fail "play.sh ended before the game's window appeared"; }
    sleep 0.5
done
[ -n "$window" ] || fail "no window named '$WINDOW_TITLE' appeared within 10 minutes"

tiles=$(find "$HOME/My Documents/ruviroded" -name '*.bmp' -size 3126c | wc -l)
[ "$tiles" = 13 ] || fail "play.sh left $tiles whole tiles in the tile folder, not 13"
play_route "$window" L
[ ${#BOX_PRESSES[@]} = 0 ] || fail "LEFT from the start brought a box"
press "$window" KILL
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "KILL ended the game with exit code $EXIT_CODE"
[ -z "$(program_stderr)" ] || fail "the game wrote to stderr: $(program_stderr)"
echo "play.sh built the game, wrote the tiles and started it"
