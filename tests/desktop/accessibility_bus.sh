#!/usr/bin/env bash
# Runs a command on an accessibility bus of its own, as a desktop with a screen reader provides
# one. Meant to run in an X server and on a session bus of its own (tests/in_x_server.sh); usage:
#   accessibility_bus.sh AT-SPI-BUS-LAUNCHER COMMAND [ARGUMENT...]
# Starts the AT-SPI bus launcher, waits until it owns org.a11y.Bus on the session bus, and runs
# the command with Qt's accessibility switched on for every Qt program it starts. When the command
# fails, the launcher's log follows its output.
set -euo pipefail
launcher=$1
shift

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

"$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
launcher_pid=$!
trap 'kill "$launcher_pid" 2>/dev/null || true; wait "$launcher_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'; then
        status=0
        "$@" || status=$?
        if [ "$status" != 0 ]; then
            echo "--- the AT-SPI bus launcher's log:" >&2
            cat "$work/launcher.log" >&2
            echo "---" >&2
        fi
        exit "$status"
    fi
    sleep 0.1
done
echo "FAIL: the AT-SPI bus did not come up: $(cat "$work/launcher.log")" >&2
exit 1
