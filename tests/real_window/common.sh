# Helpers for the tests that run the real program in an X window (in an X server of their own, see in_x_server.sh).

# Makes WORK, a scratch folder that is also the program's home folder, removed on exit along
# with the program if it still runs.
setup_work() {
    WORK=$(mktemp -d)
    trap 'kill "${PLIMO_PID:-}" 2>/dev/null || true; rm -rf "$WORK"' EXIT
    export HOME=$WORK
    export XDG_RUNTIME_DIR=$WORK/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}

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
    echo "no window named '$name' appeared; the program said:" >&2
    cat "$WORK/stderr" >&2 2>/dev/null || true
    return 1
}

# Waits (up to 20 s) for the program to end; sets EXIT_CODE. Not to be run in a subshell, which
# could not reap the program.
wait_for_exit() {
    local state
    for _ in $(seq 200); do
        state=$(ps -o stat= -p "$PLIMO_PID" 2>/dev/null || true)
        if [ -z "$state" ] || [[ $state == Z* ]]; then
            wait "$PLIMO_PID" && EXIT_CODE=0 || EXIT_CODE=$?
            return 0
        fi
        sleep 0.1
    done
    fail "the program did not end"
}

# Answers the message box that is open (window name $1), if any, with Return. Prints 1 when it
# answered one, else 0.
answer_box() {
    local box
    box=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    if [ -z "$box" ]; then
        echo 0
        return 0
    fi
    xdotool windowfocus --sync "$box" key Return
    echo 1
}

# Whatever the program wrote to stderr, less Qt's harmless notes.
program_stderr() {
    grep -v -e 'propagateSizeHints' "$WORK/stderr" || true
}

# Clicks at a point of the window's client area (pixels).
click_at() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
