#!/usr/bin/env bash
# Qt's own command-line options never reach the real window: started with a title, a place and
# size, a style, a style sheet, a class name and another display, the program shows on the X
# server of its environment the window it shows without them, pixel for pixel, in the same place.
set -euo pipefail
plimo=$1
here=$(dirname "$0")
. "$here/common.sh"

setup_work

# The window's title, class, place and size, and a picture of it; then KILL ends the program.
look_at_window() {
    local window
    window=$(wait_for_window "$WINDOW_TITLE")
    sleep 0.5  # let the first frame reach the screen
    xdotool getwindowname "$window" >"$WORK/$1.txt"
    xprop -id "$window" WM_CLASS >>"$WORK/$1.txt"
    xwininfo -id "$window" | grep -E 'Absolute|Width|Height' >>"$WORK/$1.txt"
    import -window "$window" "$WORK/$1.png"
    press "$window" KILL
    wait_for_exit
    [ "$EXIT_CODE" = 0 ] || fail "KILL ended the program with exit code $EXIT_CODE"
}

# The pointer away from the window, which KILL's click leaves under it.
xdotool mousemove 799 599
start_plimo "$plimo"
look_at_window plain
xdotool mousemove 799 599
start_plimo "$plimo" -qwindowtitle Hello -geometry 300x100+50+60 -style windows -stylesheet "$WORK/none.qss" \
    -name other -display :98765
look_at_window options

diff -u "$WORK/plain.txt" "$WORK/options.txt" >&2 || fail "the window with Qt's options differs from the one without"
differing=$(compare -metric AE "$WORK/plain.png" "$WORK/options.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "$differing pixels of the window with Qt's options differ from the one without"
[ -z "$(program_stderr)" ] || fail "the program wrote to stderr: $(program_stderr)"
