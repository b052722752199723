#!/usr/bin/env bash
# What the game's window tells Weston about itself, as the Wayland protocol log (WAYLAND_DEBUG=1)
# shows the requests sent to its xdg_toplevel. Runs in a compositor of its own (in_weston.sh).
#   app-id ENTRY  the app_id is the menu entry's file name without .desktop, which is how a dock
#                 links the running window to its entry and icon
#   size          a minimum and a maximum size both 272 by 176: the window has one size, so the
#                 compositor offers no maximise or resize
# Usage: toplevel_requests.sh PLIMO app-id DESKTOP-ENTRY | PLIMO size
set -euo pipefail
plimo=$1
check=$2

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/home"
HOME=$work/home QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$plimo" 2>"$work/stderr" &
pid=$!

fail() {
    echo "FAIL: $*" >&2
    echo "the program said (less the protocol log):" >&2
    grep -v '^\[ *[0-9]*\.[0-9]*\]' "$work/stderr" >&2 || true
    exit 1
}

# The arguments of the last request $1 sent to the window's xdg_toplevel, once it is sent (up to 20 s).
request() {
    local pattern="-> xdg_toplevel@[0-9]*\\.$1(\\([^)]*\\))"
    for _ in $(seq 200); do
        grep -q -- "$pattern" "$work/stderr" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    sed -n "s/.*$pattern.*/\\1/p" "$work/stderr" | tail -n 1
}

case $check in
    app-id)
        app_id=$(request set_app_id)
        expected=\"$(basename "$3" .desktop)\"
        [ "$app_id" = "$expected" ] || fail "the window's app_id is $app_id, the menu entry is $3"
        echo "Weston was sent: set_app_id($app_id)"
        ;;
    size)
        # The bounds go before the first commit, with the toplevel's other state.
        minimum=$(request set_min_size)
        maximum=$(request set_max_size)
        [ "$minimum" = "272, 176" ] || fail "the window's minimum size is '$minimum', not 272 by 176"
        [ "$maximum" = "272, 176" ] || fail "the window's maximum size is '$maximum', not 272 by 176"
        echo "Weston was sent: set_min_size($minimum), set_max_size($maximum)"
        ;;
    *)
        echo "usage: $0 PLIMO app-id DESKTOP-ENTRY | PLIMO size" >&2
        exit 2
        ;;
esac
