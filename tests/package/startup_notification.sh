#!/usr/bin/env bash
# A launch through the menu entry, from the package unpacked into a folder of its own (see
# build_package.sh), completes its startup sequence: gtk-launch, as a desktop's menu launches an
# entry that asks for startup notification, sends "new:" with a launch ID on the root window,
# and the game, once its window is up, sends "remove:" with that ID, which ends the desktop's
# launch feedback. Runs in an X server of its own (tests/in_x_server.sh).
# Usage: startup_notification.sh OUTPUT PYTHON (a Python 3 with python3-xlib)
set -euo pipefail
output=$1
python=$2
here=$(dirname "$0")
. "$here/../real_window/common.sh"

setup_work
root=$WORK/root
dpkg-deb -x "$(ls "$output"/source/plimo_*.deb)" "$root"
# The entry found where desktops look for it, and the programs it names on the PATH.
export XDG_DATA_DIRS=$root/usr/share XDG_DATA_HOME=$WORK/data
export PATH=$root/usr/games:$PATH

"$python" "$here/startup_watch.py" 20 >"$WORK/messages" 2>"$WORK/watch.err" &
watcher=$!
KEEP_UNTIL_EXIT+=("$watcher")
for _ in $(seq 100); do
    grep -q '^ready$' "$WORK/messages" 2>/dev/null && break
    sleep 0.1
done
grep -q '^ready$' "$WORK/messages" || fail "the watcher did not start: $(cat "$WORK/watch.err")"

gtk-launch org.plimo.mazetest >"$WORK/stdout" 2>"$WORK/stderr" || fail "gtk-launch failed"
window=$(wait_for_window "$WINDOW_TITLE")
status=0
wait "$watcher" || status=$?
echo "the root window was sent:"
sed 1d "$WORK/messages"
[ "$status" = 0 ] || fail "no startup sequence completed: $(cat "$WORK/watch.err")"
grep -q '^new:' "$WORK/messages" || fail "the launcher sent no new: message"
click_at "$window" 224 72  # KILL
for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^${WINDOW_TITLE}\$" >/dev/null 2>&1 || break
    sleep 0.1
done
echo "the launch through the menu entry completed its startup sequence"
