#!/usr/bin/env bash
# The game's window on Wayland names its menu entry: the app_id it gives its xdg_toplevel, as the
# Wayland protocol log (WAYLAND_DEBUG=1) shows the request sent to Weston, is the entry's file
# name without .desktop, which is how a dock links the running window to its entry and icon.
# Runs in a compositor of its own (in_weston.sh). Usage: app_id.sh PLIMO DESKTOP-ENTRY
set -euo pipefail
plimo=$1
entry=$2

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/home"
HOME=$work/home QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$plimo" 2>"$work/stderr" &
pid=$!
request='-> xdg_toplevel@[0-9]*\.set_app_id("\([^"]*\)")'
for _ in $(seq 200); do
    grep -q -- "$request" "$work/stderr" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
app_id=$(sed -n "s/.*$request.*/\\1/p" "$work/stderr" | tail -n 1)
expected=$(basename "$entry" .desktop)
if [ "$app_id" != "$expected" ]; then
    echo "FAIL: the window's app_id is '$app_id', the menu entry is $expected.desktop" >&2
    echo "the program said (less the protocol log):" >&2
    grep -v '^\[ *[0-9]*\.[0-9]*\]' "$work/stderr" >&2 || true
    exit 1
fi
echo "Weston was sent: $(grep -m 1 -o -- "$request" "$work/stderr")"
