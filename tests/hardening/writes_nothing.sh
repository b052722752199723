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
watcher=$!
trap 'kill "$watcher" "${PLIMO_PID:-}" 2>/dev/null || true; rm -rf "$WORK"' EXIT
for _ in $(seq 100); do
    grep -q "Watches established" "$WORK/watch" && break
    sleep 0.1
done
grep -q "Watches established" "$WORK/watch" || fail "inotifywait did not start: $(cat "$WORK/watch")"

# A desktop has a session bus. Without one, D-Bus would start its own for the display and note
# it in ~/.dbus, which is D-Bus's doing, not the game's.
dbus-run-session -- "$plimo" >"$WORK/stdout" 2>"$WORK/stderr" &
PLIMO_PID=$!
window=$(wait_for_window "Plimo Maze Test")
declare -A at=([U]="224 40" [L]="192 72" [R]="256 72" [D]="224 104")
presses=0
for press in L L D D D D R R R R R U U U U U L L L L U D D D D R R R R; do
    read -r x y <<<"${at[$press]}"
    click_at "$window" "$x" "$y"
    presses=$((presses + 1))
    sleep 0.15
    if [ "$presses" -lt 29 ]; then
        answer_box brenvik >/dev/null
        sleep 0.1
    fi
done
box=$(wait_for_window brenvik)
xdotool windowfocus --sync "$box" key Return
wait_for_exit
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
