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
# LEFT, RIGHT, LEFT: between UU and UUL, where no press brings a box.
for route in "" LRL; do
    start_plimo "$plimo"
    window=$(wait_for_window "$WINDOW_TITLE")
    play_route "$window" "$route"
    [ ${#BOX_PRESSES[@]} = 0 ] || fail "presses ${BOX_PRESSES[*]} of $route brought a box"
    /usr/bin/python3 "$here/close_window.py" "$window"
    # A box would keep the program waiting for its answer; once the program has ended, none can be seen.
    for _ in $(seq 200); do
        [ -z "$(open_box)" ] || fail "a box was shown on closing after ${#route} presses"
        plimo_runs || break
        sleep 0.1
    done
    if plimo_runs; then
        show_stuck_program
        fail "the program still ran 20 s after its window was closed after ${#route} presses"
    fi
    wait_for_exit
    [ "$EXIT_CODE" = "0" ] || fail "closing after ${#route} presses ended the program with exit code $EXIT_CODE"
    [ -z "$(program_stderr)" ] || fail "the program wrote to stderr: $(program_stderr)"
done
