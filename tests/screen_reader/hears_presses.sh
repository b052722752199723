#!/usr/bin/env bash
# The real program played by ear: Orca, the screen reader, runs with a window manager, and the
# game is played with the keyboard alone (Tab to a button, Space to press it, Return to answer a
# box) along a transcript of what a player hears (the *.txt files here). The transcript's lines:
# "say WORDS" before the first press, the start's words; "press U|D|L|R"; "box TEXT", the box
# the press brings; "say WORDS", what the press did, after what Orca says of the window and the
# button once a box is answered; "review LINE" and "review-below TEXT", lines of Orca's flat
# review; "position WORDS", the position read by Orca's own command; "burst COUNT WORDS", a burst
# of refused presses. After each key the test waits for what Orca says, read from its debug log.
# Nothing else may be announced: the notifications Orca spoke are exactly the transcript's. A
# transcript that ends without the win box ends with Quit. Speech goes nowhere
# (speech-dispatcher's null audio output).
#
# Run in an X server and on an accessibility bus of its own (in_x_server.sh, accessibility_bus.sh);
# usage: hears_presses.sh TRANSCRIPT PLIMO PLIMO-TILES
# Exits 77 (skipped) where Orca is not installed. A failure shows what Orca said, the program's
# stderr and the logs of the window manager and of Orca's speech server.
set -euo pipefail
transcript=$1
plimo=$2
plimo_tiles=$3
here=$(dirname "$0")
. "$here/../real_window/common.sh"

for tool in orca openbox speech-dispatcher xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (./scripts/install-packages.sh tests installs it)"
        exit 77
    fi
done

setup_work
export XDG_CONFIG_HOME=$WORK/.config XDG_CACHE_HOME=$WORK/.cache XDG_DATA_HOME=$WORK/.local/share
ORCA_LOG=$WORK/orca.log
trap finish_screen_reader EXIT

# Speech to nowhere: with no sound card speech-dispatcher would hold Orca at its first utterance.
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'EOF'
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "/etc/speech-dispatcher/modules/espeak-ng.conf"
DefaultModule espeak-ng
EOF
echo default_driver=null >"$HOME/.libao"
# Orca starts speech-dispatcher, which leaves it for a process of its own and writes its id here.
speech_pid_file=$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid

# Everything Orca said, one utterance a line, as its log has it.
utterances() {
    sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)'\( voice=[a-z]*\)\{0,1\} \{0,1\}\(\[\{0,1\}{.*}\]\{0,1\}\)\{0,1\}\$/\1/p" "$ORCA_LOG" 2>/dev/null
}

# On exit: Orca ends on SIGINT with its log whole, then its speech server and the window manager
# by the ids they were started with; on a failure, first what Orca said and their logs.
finish_screen_reader() {
    local status=$?
    if [ -n "${orca_pid:-}" ]; then
        kill -INT "$orca_pid" 2>/dev/null || true
        for _ in $(seq 100); do kill -0 "$orca_pid" 2>/dev/null || break; sleep 0.1; done
        if kill -KILL "$orca_pid" 2>/dev/null; then
            echo "note: Orca had not ended 10 s after SIGINT and was killed" >&2
        fi
        wait "$orca_pid" 2>/dev/null || true
    fi
    if [ -s "$speech_pid_file" ]; then
        kill "$(cat "$speech_pid_file")" 2>/dev/null || true
    fi
    if [ "$status" != 0 ]; then
        # Orca asks the program about a control before it speaks of it: a program that does not
        # answer keeps Orca quiet.
        if [ -n "${PLIMO_PID:-}" ] && plimo_runs; then
            show_stuck_program
        fi
        echo "--- what Orca said (its log is $ORCA_LOG while it lasts):" >&2
        utterances | sed 's/^/    /' >&2
        for log in "$WORK/openbox.log" "$WORK/orca-output.log" "$XDG_RUNTIME_DIR/speech-dispatcher/log/speech-dispatcher.log"; do
            if [ -s "$log" ]; then
                echo "--- $(basename "$log" .log):" >&2
                cat "$log" >&2
            fi
        done
        echo "---" >&2
    fi
    [ -z "${openbox_pid:-}" ] || kill "$openbox_pid" 2>/dev/null || true
    (exit "$status")
    finish_work
}

# Waits (up to 20 s) until Orca has said exactly $1 after the utterance numbered $2 (from 1;
# HEARD by default), and moves HEARD past it: every expected utterance is looked for after the
# one before it.
HEARD=0
wait_said() {
    local from=${2:-$HEARD} found
    for _ in $(seq 400); do
        found=$(utterances | tail -n +"$((from + 1))" | grep -n -x -F -m 1 -- "$1" | cut -d: -f1 || true)
        if [ -n "$found" ]; then
            ((from + found <= HEARD)) || HEARD=$((from + found))
            return 0
        fi
        kill -0 "$orca_pid" 2>/dev/null || fail "Orca ended while the test waited for it to say '$1'"
        sleep 0.05
    done
    fail "Orca did not say '$1' (after utterance $from)"
}

# The buttons in their tab order and what Orca calls them as they take the focus.
TAB_ORDER=(UP LEFT RIGHT DOWN KILL)
declare -A SPOKEN_BUTTON=([UP]="Move up" [LEFT]="Move left" [RIGHT]="Move right" [DOWN]="Move down" [KILL]="Quit")
FOCUSED=0  # in TAB_ORDER: the window opens with the focus on UP

# Takes the focus to button $1 the shorter way, with Tab or Shift+Tab, and presses it with Space;
# each key once Orca has spoken what the one before it did.
press_by_keyboard() {
    local target count=${#TAB_ORDER[@]} key step
    for target in "${!TAB_ORDER[@]}"; do
        [ "${TAB_ORDER[$target]}" != "$1" ] || break
    done
    if (((target - FOCUSED + count) % count <= count / 2)); then
        key=Tab step=1
    else
        key=shift+Tab step=$((count - 1))
    fi
    while [ "$FOCUSED" != "$target" ]; do
        xdotool key "$key"
        FOCUSED=$(((FOCUSED + step) % count))
        wait_said "${SPOKEN_BUTTON[${TAB_ORDER[$FOCUSED]}]} push button."
    done
    xdotool key space
}

# Moves Orca's flat review with the key $1 and waits (up to 5 s) for the line Orca reads there:
# sets LINE to it and REVIEWED to its number among the utterances.
review_step() {
    local count
    count=$(utterances | wc -l)
    xdotool key "$1"
    for _ in $(seq 100); do
        (($(utterances | wc -l) > count)) && break
        sleep 0.05
    done
    LINE=$(utterances | tail -n +"$((count + 1))" | head -n 1)
    [ -n "$LINE" ] || fail "Orca read nothing for a line of the flat review"
    REVIEWED=$((count + 1))
}

# Reads the board with Orca's flat review, from the focused button's line up a line at a time
# (keypad 7, which xdotool sends as KP_Home), until Orca reads the line $1; every line on the way
# reads controls and cells, never a press's words.
review_up_to() {
    local from=$HEARD
    for _ in $(seq 8); do
        review_step KP_Home
        [[ $LINE != *Turn* ]] || fail "the flat review read a press's words: '$LINE'"
        if [ "$LINE" = "$1" ]; then
            HEARD=$REVIEWED
            return 0
        fi
    done
    fail "the flat review did not reach the line '$1' (after utterance $from)"
}

# Reads the lines below the current one with Orca's flat review (keypad 9, KP_Prior), until Orca
# reads a line that holds $1.
review_below() {
    local from=$HEARD
    for _ in $(seq 8); do
        review_step KP_Prior
        if [[ $LINE == *"$1"* ]]; then
            HEARD=$REVIEWED
            return 0
        fi
    done
    fail "the flat review did not reach a line with '$1' (after utterance $from)"
}

# Asks Orca for the position with its own command, "read the status bar" (Orca+KP_Enter twice;
# Insert is Orca's key in its desktop layout), and waits for the words $1 read as a status bar.
ask_position() {
    xdotool key Insert+KP_Enter Insert+KP_Enter
    wait_said "$1 statusbar."
}

# Presses the focused button $1 times with Space, 30 ms apart, while each press on it is refused
# with a box: a Space that comes while the box is up answers it, one that comes before the window
# has the focus back does nothing. Then every press that counted must be heard once, in turn,
# after the boxes: "Turn N. $2" for N from the last turn heard on. Presses that close are said
# together once they pause, so a notification may hold several turns.
burst_of_refusals() {
    local count=$1 words=$2 before first last n tries settled turns alerts
    before=$(utterances | wc -l)
    first=$(utterances | sed -n 's/^notification .*Turn \([0-9]*\)\..*/\1/p' | tail -n 1)
    first=$((${first:-0} + 1))
    for _ in $(seq "$count"); do
        xdotool key space
        sleep 0.03
    done
    # Until Orca has been quiet for 10 s (the words wait until it has likely read the events of
    # the boxes); a box left open is answered.
    settled=0
    for ((tries = 0; settled < 200; tries++)); do
        ((tries < 1200)) || fail "Orca did not fall quiet within 60 s of the burst"
        n=$(utterances | wc -l)
        sleep 0.05
        if (($(utterances | wc -l) == n)); then settled=$((settled + 1)); else settled=0; fi
        if ((settled == 20)) && xdotool search --onlyvisible --name '^brenvik$' >/dev/null 2>&1; then
            xdotool key Return
            settled=0
        fi
        kill -0 "$orca_pid" 2>/dev/null || fail "Orca ended during the burst"
    done
    # What Orca said since the burst began, a turn's words a line, the boxes' alerts between.
    turns=$(utterances | tail -n +"$((before + 1))" | grep -e '^notification ' -e '^alert brenvik\.$' |
            sed -e 's/^notification //' -e 's/ \(Turn [0-9]*\.\)/\n\1/g' || true)
    last=$(echo "$turns" | sed -n 's/^Turn \([0-9]*\)\..*/\1/p' | tail -n 1)
    [ -n "$last" ] && ((last >= first)) || fail "no press of the burst was heard"
    echo "the burst of $count Spaces counted turns $first to $last; Orca said, a turn a line:"
    echo "$turns" | sed 's/^/    /'
    [ "$(echo "$turns" | grep '^Turn ')" = "$(for ((n = first; n <= last; n++)); do echo "Turn $n. $words"; done)" ] ||
        fail "the burst's turns were not each heard once, in turn"
    # Orca reads few of the boxes, which close at once; the words come after all it reads of them.
    alerts=$(echo "$turns" | sed -n "/^Turn $first\./,\$p" | grep -c -x -F 'alert brenvik.' || true)
    ((alerts == 0)) || fail "Orca read a box of the burst after its words"
    # Checked above: the notifications of the burst, as they were said.
    mapfile -t -O "${#expected_notifications[@]}" expected_notifications < <(utterances | tail -n +"$((before + 1))" | grep '^notification ')
    HEARD=$(utterances | wc -l)
}

# The window manager first: Orca and the game's boxes need one for the focus to come back.
openbox >"$WORK/openbox.log" 2>&1 &
openbox_pid=$!
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$openbox_pid" 2>/dev/null || fail "openbox ended at start"
    sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"

# The settings folder's customizations, which Orca runs at start: Orca writes its debug log
# through a buffer of its own, and here a line at a time, so that the log shows what Orca has
# said as soon as it says it. And Orca's event loop runs no Python while no event comes, so a
# signal would wait for the next event; a tick every tenth of a second lets SIGINT end it.
mkdir -p "$WORK/orca-settings" "$WORK/bin"
cat >"$WORK/orca-settings/orca-customizations.py" <<'EOF'
import orca.debug
from gi.repository import GLib
orca.debug.debugFile.reconfigure(line_buffering=True)
GLib.timeout_add(100, lambda: True)
EOF
# Orca refuses to start while the user runs another Orca, which it looks for with pgrep, on any
# desktop. This one has a desktop of its own (X server, buses, speech server), so it is given a
# pgrep that finds no other Orca and answers every other question as pgrep does.
cat >"$WORK/bin/pgrep" <<'EOF'
#!/bin/sh
[ "$*" = "-u $(id -u) -x orca" ] && exit 1
exec /usr/bin/pgrep "$@"
EOF
chmod +x "$WORK/bin/pgrep"
PATH=$WORK/bin:$PATH orca --debug-file "$ORCA_LOG" -u "$WORK/orca-settings" -e speech >"$WORK/orca-output.log" 2>&1 &
orca_pid=$!
wait_said "Screen reader on."

"$plimo_tiles" >/dev/null
start_plimo "$plimo"
wait_for_window "$WINDOW_TITLE" >/dev/null
wait_said "Plimo Maze Test frame."
wait_said "Move up push button."
started_at=$((HEARD - 2))

expected_notifications=()
refocus=  # a refusal box was answered: Orca speaks the window and the button again, then the words
last=
while read -r kind text; do
    case $kind in
        ''|'#'*) continue ;;
        press)
            plimo_runs || fail "the program ended before the press '$text'"
            press_by_keyboard "${BUTTON_OF_LETTER[$text]}"
            ;;
        box)
            # Orca reads the box as an alert: its title, its text, and the focused OK button.
            wait_said "alert brenvik."
            wait_said "$text"
            wait_said "OK push button."
            xdotool key Return
            refocus=1
            ;;
        say)
            if [ -n "$refocus" ]; then
                # The press's words come after what Orca says of the window it is back in.
                wait_said "Plimo Maze Test frame."
                wait_said "${SPOKEN_BUTTON[${TAB_ORDER[$FOCUSED]}]} push button."
                refocus=
            fi
            expected_notifications+=("notification $text")
            wait_said "notification $text"
            ;;
        review)
            review_up_to "$text"
            ;;
        review-below)
            review_below "$text"
            ;;
        position)
            ask_position "$text"
            ;;
        burst)
            burst_of_refusals "${text%% *}" "${text#* }"
            ;;
        *) fail "the transcript has a line '$kind $text'" ;;
    esac
    last=$kind
done <"$transcript"

# A transcript that ends with a box ends with the win: answering it ends the program.
[ "$last" = box ] || press_by_keyboard KILL
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "the program ended with exit code $EXIT_CODE"
# Qt hands each key to the screen reader first and waits 100 ms for its answer; when Orca answers
# later (on a busy machine), Qt says so on stderr, handles the key itself as it would have, and
# says so again when the late answer comes.
written=$(program_stderr | grep -v -e '^QSpiApplication::keyEventError ' \
                                   -e '^QSpiApplication::notifyKeyboardListenerCallback with no queued key called$' || true)
[ -z "$written" ] || fail "the program wrote to stderr: $written"

# No announcement but the start's and the presses' own, each once, in their order.
heard_notifications=$(utterances | grep '^notification ' || true)
if [ "$heard_notifications" != "$(printf '%s\n' "${expected_notifications[@]}")" ]; then
    fail "the notifications Orca spoke are not the presses': $(printf '\n    %s' "$heard_notifications")"
fi
echo "Orca said, after the window opened:"
utterances | tail -n +"$((started_at + 1))" | sed 's/^/    /'
