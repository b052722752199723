#!/usr/bin/env bash
# Runs a command with a Wayland compositor of its own: Weston's headless back end, drawn by the
# pixman renderer so that weston-screenshooter (allowed by --debug) can read the screen back, in a
# runtime folder of its own. The desktop shell shows nothing but the windows, on black. Exports
# WAYLAND_DISPLAY as the socket's full path, so that it holds even where a command sets a runtime
# folder of its own. Prints the compositor's log when the command fails.
# Usage: in_weston.sh COMMAND [ARGUMENT...]
set -euo pipefail

dir=$(mktemp -d)
weston=
trap '[ -n "$weston" ] && kill "$weston" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
mkdir -m 700 "$dir/runtime"
cat >"$dir/weston.ini" <<'INI'
[core]
idle-time=0

[shell]
background-color=0xff000000
panel-position=none
locking=false
INI

socket=plimo-$$
XDG_RUNTIME_DIR=$dir/runtime weston --config="$dir/weston.ini" --backend=headless-backend.so --use-pixman \
    --width=640 --height=480 --socket="$socket" --debug --log="$dir/weston.log" >"$dir/weston.out" 2>&1 &
weston=$!
# The shell client draws the background last; until it has, a screenshot shows no desktop yet.
for _ in $(seq 200); do
    [ -S "$dir/runtime/$socket" ] && grep -q "weston-desktop-shell" "$dir/weston.log" 2>/dev/null && break
    kill -0 "$weston" 2>/dev/null || break
    sleep 0.05
done
if [ ! -S "$dir/runtime/$socket" ]; then
    echo "in_weston: Weston did not start; its log:" >&2
    cat "$dir/weston.log" "$dir/weston.out" >&2 2>/dev/null || true
    exit 1
fi

export XDG_RUNTIME_DIR=$dir/runtime WAYLAND_DISPLAY=$dir/runtime/$socket
unset DISPLAY
status=0
"$@" || status=$?
if [ "$status" != 0 ]; then
    echo "in_weston: the compositor's log:" >&2
    cat "$dir/weston.log" "$dir/weston.out" >&2 2>/dev/null || true
fi
exit "$status"
