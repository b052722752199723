# Helpers for the tests that run the real program in an X window (in an X server of their own,
# see in_x_server.sh): the window's and the boxes' titles, where the controls are, pressing the
# buttons, playing a route, and what the program wrote, shown whenever a test fails.

# GAME_TEXT[NAME] is one of the game's texts, from tests/game_texts.txt (which GameTextsTest
# holds to the game's own constants).
declare -A GAME_TEXT
while IFS=$'\t' read -r name text; do
    GAME_TEXT[$name]=$text
done <"$(dirname "${BASH_SOURCE[0]}")/../game_texts.txt"

WINDOW_TITLE=${GAME_TEXT[window_title]}
BOX_TITLE=${GAME_TEXT[box_title]}  # every message box, refusals and the win alike

# A quickest route from the start to the goal, a letter a press (U, L, R, D): 29 presses, three of
# them against the edge at a corner, each of which brings the edge message. It is the C++ tests'
# kLeftFirstRoute.
QUICKEST_ROUTE=${GAME_TEXT[quickest_route]}

# BOX_OF[NAME] is "LEFT TOP WIDTH HEIGHT", the control's box in the client area, from controls.txt.
declare -A BOX_OF
while read -r name box; do
    [[ -z $name || $name == '#'* ]] || BOX_OF[$name]=$box
done <"$(dirname "${BASH_SOURCE[0]}")/controls.txt"
declare -A BUTTON_OF_LETTER=([U]=UP [L]=LEFT [R]=RIGHT [D]=DOWN)

# Makes WORK, a scratch folder that is also the program's home folder, removed on exit along
# with the program if it still runs and with the processes listed in KEEP_UNTIL_EXIT.
setup_work() {
    WORK=$(mktemp -d)
    KEEP_UNTIL_EXIT=()
    trap finish_work EXIT
    export HOME=$WORK
    export XDG_RUNTIME_DIR=$WORK/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# On exit: ends what still runs and removes WORK; on a failure, first shows what the program
# wrote, so that no failure reads as a bare exit code.
finish_work() {
    local status=$?
    kill "${PLIMO_PID:-}" "${KEEP_UNTIL_EXIT[@]}" 2>/dev/null || true
    if [ "$status" != 0 ]; then
        if [ -s "$WORK/stderr" ]; then
            echo "--- the program's stderr:" >&2
            cat "$WORK/stderr" >&2
            echo "---" >&2
        elif [ -e "$WORK/stderr" ]; then
            echo "(the program wrote nothing to stderr)" >&2
        fi
    fi
    rm -rf "$WORK"
}

# Starts openbox, a window manager, and waits (up to 10 s) until it manages the screen; it ends
# with WORK.
start_window_manager() {
    command -v openbox >/dev/null || fail "openbox is not installed (scripts/install-packages.sh tests installs it)"
    openbox >"$WORK/openbox.log" 2>&1 &
    KEEP_UNTIL_EXIT+=($!)
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    cat "$WORK/openbox.log" >&2
    fail "openbox did not start"
}

# Starts the program (the command line "$@") in the background; sets PLIMO_PID.
start_plimo() {
    "$@" >"$WORK/stdout" 2>"$WORK/stderr" &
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
    echo "FAIL: no window named '$name' appeared" >&2
    return 1
}

# Waits (up to 20 s) for the program to end; sets EXIT_CODE. Not to be run in a subshell, which
# could not reap the program.
wait_for_exit() {
    for _ in $(seq 200); do
        if ! plimo_runs; then
            wait "$PLIMO_PID" && EXIT_CODE=0 || EXIT_CODE=$?
            return 0
        fi
        sleep 0.1
    done
    show_stuck_program
    fail "the program did not end"
}

# What the program is waiting for: its threads' states and, where gdb is installed, their stacks.
show_stuck_program() {
    echo "--- the program's threads (state, kernel wait):" >&2
    ps -L -o tid=,stat=,wchan:32=,comm= -p "$PLIMO_PID" >&2 || true
    if command -v gdb >/dev/null; then
        gdb -p "$PLIMO_PID" -batch -nx -ex 'thread apply all bt' 2>&1 | grep -E '^(Thread|#)' >&2 || true
    fi
}

# True while the program runs (a zombie has ended).
plimo_runs() {
    local state
    state=$(ps -o stat= -p "$PLIMO_PID" 2>/dev/null || true)
    [ -n "$state" ] && [[ $state != Z* ]]
}

# The id of the message box that is open, or nothing.
open_box() {
    xdotool search --onlyvisible --name "^${BOX_TITLE}\$" 2>/dev/null | head -n 1 || true
}

# Answers the message box $1 with Return. The key is a call of its own after the focus: should
# xdotool fail between a key's press and release, the key would stay held in the X server and
# close every later box the instant it opens.
answer_box() {
    xdotool windowfocus --sync "$1"
    xdotool key Return
}

# Waits (up to 20 s) until the message box $1 is no longer shown.
wait_until_gone() {
    for _ in $(seq 200); do
        xdotool search --onlyvisible --name "^${BOX_TITLE}\$" 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
    done
    fail "the box $1 stayed open after it was answered"
}

# Clicks at a point of the window's client area (pixels).
click_at() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Clicks the button UP, LEFT, RIGHT, DOWN or KILL of window $1 at its centre.
press() {
    local left top width height
    [ -n "${BOX_OF[$2]:-}" ] || fail "no button named '$2'"
    read -r left top width height <<<"${BOX_OF[$2]}"
    click_at "$1" $((left + width / 2)) $((top + height / 2))
}

# A checksum of what the counter of window $1 shows. Every press writes the counter; the buttons
# are left out, as they repaint by themselves when the pointer moves onto them or they take the focus.
counter_picture() {
    local left top width height
    read -r left top width height <<<"${BOX_OF[TURNS]}"
    import -window "$1" -crop "${width}x${height}+${left}+${top}" rgb:- 2>/dev/null | md5sum
}

# Plays LETTERS ($2, e.g. "LLD") in window $1, one press at a time, each once the one before it
# has been handled: a click that came while a box is open would be lost. A press has been handled
# once the counter shows something new (or the program has ended). A refusal brings its box before
# the counter is written, and the box is answered; the win brings its box after, and one that is
# not open yet when the counter is seen is left to answer_win_box. Sets BOX_PRESSES to the numbers
# of the presses that brought a box it answered; fails if the program ends before the last press.
play_route() {
    local window=$1 letters=$2 number before box i
    BOX_PRESSES=()
    for ((number = 1; number <= ${#letters}; number++)); do
        plimo_runs || fail "the program ended after press $((number - 1))"
        before=$(counter_picture "$window")
        press "$window" "${BUTTON_OF_LETTER[${letters:number-1:1}]}"
        for ((i = 0; ; i++)); do
            ((i < 200)) || fail "the counter did not change after press $number (${letters:number-1:1})"
            if [ "$(counter_picture "$window")" != "$before" ]; then
                box=$(open_box)
                [ -z "$box" ] || answer_press_box "$box" "$number"
                break
            fi
            box=$(open_box)
            [ -z "$box" ] || answer_press_box "$box" "$number"
            plimo_runs || break
            sleep 0.05
        done
    done
}

# Answers box $1, brought by press $2 of play_route, and waits until it has gone.
answer_press_box() {
    answer_box "$1"
    BOX_PRESSES+=("$2")
    wait_until_gone "$1"
}

# Ends a game whose route ($1) ended with the win: answers the win box unless play_route already
# met it, and waits for the program to end; sets EXIT_CODE.
answer_win_box() {
    local box
    if [[ " ${BOX_PRESSES[*]} " != *" ${#1} "* ]]; then
        box=$(wait_for_window "$BOX_TITLE")
        answer_box "$box"
    fi
    wait_for_exit
}

# Whatever the program wrote to stderr, less Qt's harmless notes.
program_stderr() {
    grep -v -e 'propagateSizeHints' "$WORK/stderr" || true
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
