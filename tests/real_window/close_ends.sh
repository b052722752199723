#!/usr/bin/env bash
# Closing the window, before any press and after a few, ends the program at once with exit
# code 0 and asks nothing.
set -euo pipefail
plimo=$1
plimo_tiles=$2
here=$(dirname "$0")
. "$here/common.sh"

setup_work
"$plimo_tiles" >/dev/null
for presses in 0 3; do
    start_plimo "$plimo"
    window=$(wait_for_window "Plimo Maze Test")
    for press in $(seq "$presses"); do
        # LEFT, RIGHT, LEFT: between UU and UUL, where no press brings a box.
        if [ $((press % 2)) = 1 ]; then click_at "$window" 192 72; else click_at "$window" 256 72; fi
        sleep 0.1
    done
    /usr/bin/python3 "$here/close_window.py" "$window"
    wait_for_exit
    [ "$EXIT_CODE" = "0" ] || fail "closing after $presses presses ended the program with exit code $EXIT_CODE"
    [ -z "$(xdotool search --name '^brenvik$' 2>/dev/null || true)" ] || fail "a box was shown on closing"
    [ -z "$(program_stderr)" ] || fail "the program wrote to stderr: $(program_stderr)"
done
