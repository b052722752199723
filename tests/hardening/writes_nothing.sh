#!/usr/bin/env bash
# The game writes nothing: a whole game in the real window, refusals and the win box included,
# creates, changes, moves or removes no file anywhere in the home folder, the tile folder
# included. The runtime folder, which the platform may use, lies outside the home.
set -euo pipefail
plimo=$1
plimo_tiles=$2
here=$(dirname "$0")
. "$here/../real_window/common.sh"

setup_work
export HOME=$WORK/home
mkdir "$HOME"
"$plimo_tiles" >/dev/null

inotifywait -m -r --format '%e %w%f' -e create,modify,attrib,close_write,moved_from,moved_to,delete "$HOME" \
    >"$WORK/changes" 2>"$WORK/watch" &
KEEP_UNTIL_EXIT+=($!)
for _ in $(seq 100); do
    grep -q "Watches established" "$WORK/watch" && break
    sleep 0.1
done
grep -q "Watches established" "$WORK/watch" || fail "inotifywait did not start: $(cat "$WORK/watch")"

# The session bus is in_x_server.sh's, as a desktop has one: without any, D-Bus would start its
# own for the display and note it in ~/.dbus, which is D-Bus's doing, not the game's.
start_plimo "$plimo"
window=$(wait_for_window "$WINDOW_TITLE")
play_route "$window" "$QUICKEST_ROUTE"
answer_win_box "$QUICKEST_ROUTE"
[ "$EXIT_CODE" = 0 ] || fail "the game did not end with its win (exit code $EXIT_CODE)"

# A change of our own must be seen, or the watch proves nothing.
touch "$HOME/probe"
for _ in $(seq 50); do
    grep -q "$HOME/probe" "$WORK/changes" && break
    sleep 0.1
done
grep -q "$HOME/probe" "$WORK/changes" || fail "the watch saw no change at all"
changes=$(grep -v -F "$HOME/probe" "$WORK/changes" || true)
[ -z "$changes" ] || fail "the game changed the home folder: $changes"
echo "a whole game: no change in $HOME (with its $(find "$HOME" -type f | grep -c -v probe) tile files)"
