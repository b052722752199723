#!/usr/bin/env bash
# Runs a command in an X server of its own. Xvfb picks a free display number itself
# (-displayfd), so tests started side by side never race for one, as xvfb-run -a's guess can.
# Usage: in_x_server.sh COMMAND [ARGUMENT...]
set -euo pipefail

dir=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT

# -noreset: otherwise the server resets whenever its last client leaves, and a program that
# connects just then (the game, while xdotool polls for its window) is turned away.
# The server accepts any entry's cookie; the client looks for one under the display's number,
# which is known only once the server runs, so the same cookie is filed twice.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
touch "$dir/Xauthority"
xauth -q -f "$dir/Xauthority" add :0 . "$cookie"
Xvfb -displayfd 3 -auth "$dir/Xauthority" -screen 0 800x600x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do
    grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
done
number=$(head -n 1 "$dir/display" 2>/dev/null || true)
if [ -z "$number" ]; then
    echo "in_x_server: Xvfb did not start" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
fi
xauth -q -f "$dir/Xauthority" add ":$number" . "$cookie"

export DISPLAY=":$number" XAUTHORITY="$dir/Xauthority"
status=0
"$@" || status=$?
exit "$status"
