#!/usr/bin/env bash
# Runs a command in an X server and on a D-Bus session bus of its own, as a desktop gives a
# program. Xvfb picks a free display number itself (-displayfd), so tests started side by side
# never race for one, as xvfb-run -a's guess can.
#
# The session bus is there because without one every Qt program falls back to D-Bus's X11
# autolaunch: libdbus runs dbus-launch, which starts a bus tied to the display where it is
# installed and fails where it is not; on that failed path libdbus leaks the buffer it read the
# child's answer into, and a program that then ends by returning from main (closing the window)
# ends with exit code 1 under the leak checker. A desktop never takes that path.
#
# On a failure, prints the X server's and the bus's logs after the command's own output.
# Usage: in_x_server.sh COMMAND [ARGUMENT...]
set -euo pipefail

dir=$(mktemp -d)
xvfb=
bus=
trap 'kill $xvfb $bus 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT

# Waits (up to 10 s) for a first line in file $1, written by process $2; prints it.
first_line() {
    for _ in $(seq 200); do
        [ -s "$1" ] && grep -q . "$1" && break
        kill -0 "$2" 2>/dev/null || break
        sleep 0.05
    done
    head -n 1 "$1" 2>/dev/null || true
}

# Shows the servers' logs, for a failure.
show_logs() {
    echo "--- the X server's log (display :${number:-none}):" >&2
    cat "$dir/xvfb.log" >&2
    echo "--- the session bus's log:" >&2
    cat "$dir/bus.log" >&2 2>/dev/null || true
    echo "---" >&2
}

# -noreset: otherwise the server resets whenever its last client leaves, and a program that
# connects just then (the game, while xdotool polls for its window) is turned away.
# The server accepts any entry's cookie; the client looks for one under the display's number,
# which is known only once the server runs, so the same cookie is filed twice.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
touch "$dir/Xauthority"
xauth -q -f "$dir/Xauthority" add :0 . "$cookie"
Xvfb -displayfd 3 -auth "$dir/Xauthority" -screen 0 800x600x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
number=$(first_line "$dir/display" "$xvfb")
if ! [[ $number =~ ^[0-9]+$ ]]; then
    echo "in_x_server: Xvfb did not start" >&2
    show_logs
    exit 1
fi
xauth -q -f "$dir/Xauthority" add ":$number" . "$cookie"
export DISPLAY=":$number" XAUTHORITY="$dir/Xauthority"

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$dir/bus" 2>"$dir/bus.log" &
bus=$!
address=$(first_line "$dir/bus" "$bus")
if [ -z "$address" ]; then
    echo "in_x_server: the session bus did not start" >&2
    show_logs
    exit 1
fi
export DBUS_SESSION_BUS_ADDRESS=$address

status=0
"$@" || status=$?
[ "$status" = 0 ] || show_logs
exit "$status"
