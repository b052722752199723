#!/usr/bin/env bash
# The focus shows on UP from the first frame, in a real window that a window manager (openbox)
# has made active: before any key, UP looks as it does once Shift+Tab brings the focus back to it
# from LEFT, and not as it does while LEFT has the focus.
# Usage: focus_shows.sh PLIMO PLIMO-TILES
set -euo pipefail
plimo=$1
plimo_tiles=$2
here=$(dirname "$0")
. "$here/common.sh"

setup_work
"$plimo_tiles" >/dev/null
start_window_manager
# Away from the buttons, which change their look under the pointer.
xdotool mousemove 0 0

start_plimo "$plimo"
window=$(wait_for_window "$WINDOW_TITLE")
for _ in $(seq 200); do
    [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$window" ] && break
    sleep 0.05
done
[ "$(xdotool getactivewindow 2>/dev/null || true)" = "$window" ] || fail "openbox did not make the window active"

# A checksum of UP's pixels as the window shows them.
up_picture() {
    local left top width height
    read -r left top width height <<<"${BOX_OF[UP]}"
    import -window "$window" -crop "${width}x${height}+${left}+${top}" rgb:- 2>/dev/null | md5sum
}

# Waits (up to 10 s) until UP's pixels differ from $1 ("differ") or equal it ("equal").
wait_for_up() {
    for _ in $(seq 200); do
        case $2 in
            differ) [ "$(up_picture)" != "$1" ] && return 0 ;;
            equal) [ "$(up_picture)" = "$1" ] && return 0 ;;
        esac
        sleep 0.05
    done
    return 1
}

sleep 0.5  # the first frame has been drawn long before; nothing may change it now
at_start=$(up_picture)
xdotool key Tab
wait_for_up "$at_start" differ \
    || fail "UP looks the same with the focus on LEFT as at start: the focus did not show at start"
without_focus=$(up_picture)
xdotool key shift+Tab
wait_for_up "$at_start" equal \
    || fail "UP with the focus brought back by Shift+Tab looks other than at start"
echo "UP at start: $at_start; without the focus: $without_focus"
