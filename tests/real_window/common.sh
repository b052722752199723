# Helpers for the tests that run the real program in an X window (under xvfb-run).

# Starts the program in the background with a home folder of its own; sets PLIMO_PID.
start_plimo() {
    "$1" >"$WORK/stdout" 2>"$WORK/stderr" &
    PLIMO_PID=$!
}

# Waits (up to 20 s) for a visible window whose name is exactly $1 and prints its id.
wait_for_window() {
    local name=$1 id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    echo "no window named '$name' appeared" >&2
    return 1
}

# Waits (up to 20 s) for the program to end and prints its exit code.
wait_for_exit() {
    local code
    for _ in $(seq 200); do
        if ! kill -0 "$PLIMO_PID" 2>/dev/null; then
            wait "$PLIMO_PID" && code=0 || code=$?
            echo "$code"
            return 0
        fi
        sleep 0.1
    done
    echo "the program did not end" >&2
    return 1
}

# Clicks at a point of the window's client area (pixels).
click_at() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
