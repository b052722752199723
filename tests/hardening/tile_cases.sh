#!/usr/bin/env bash
# The real program with one tile file damaged or drawn by a player, the other 12 as the game
# writes them. The first press repaints the board, which needs Character.bmp.
#
# A damaged tile must end the game within a second of the press: the run-time error report on
# stderr naming the file and what is wrong with it, a box with the application title, and exit code 1 once
# the box is answered. A tile drawn in another BMP form must fill its cell, stretched, and the
# game go on; where a run-length tile's stream draws nothing, the cell shows the window's
# background. A missing tile with the program's standard streams closed, as some launchers start
# it, or with its standard error a pipe that takes nothing more (full, or its reader gone), must
# end it the same way: the box, and exit code 1.
#
# Usage: tile_cases.sh CASE PLIMO PLIMO_TILES (in an X server, see tests/in_x_server.sh), or tile_cases.sh --list.
set -euo pipefail
here=$(dirname "$0")

# Bad tiles: the table of damages shared with the loader's and the renderer's tests.
damages=$here/../tile_damages.txt
damage_rows() { grep -v -e '^#' -e '^[[:space:]]*$' "$damages"; }

# Good tiles in other forms: size, row order, bits per pixel (8 with a colour table), or
# run-length coded with gaps.
draw_Small16()     { picture 16 bottom-up 24; }
draw_Large64()     { picture 64 bottom-up 24; }
draw_TopDown()     { picture 32 top-down 24; }
draw_Palette8Bit() { picture 32 bottom-up 8; }
draw_Bits32()      { picture 32 bottom-up 32; }
draw_Rle8Gaps()    { picture 32 bottom-up rle8; }
draw_Rle4Gaps()    { picture 32 bottom-up rle4; }

if [ "${1:-}" = --list ]; then
    damage_rows | awk -F'|' '{ gsub(/[[:space:]]/, "", $1); print "BadTile." $1 }'
    declare -F | sed -n -e 's/^declare -f draw_/GoodTile./p'
    echo ClosedStreams.Error
    echo ClosedStreams.All
    echo StuckStderr.FullPipe
    echo StuckStderr.ReaderGone
    exit 0
fi

case_name=$1
plimo=$2
plimo_tiles=$3
. "$here/../real_window/common.sh"

cut_to() {
    head -c "$1" "$tile" >"$WORK/cut"
    mv "$WORK/cut" "$tile"
}

put_u32() {
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($2 & 255)) $(($2 >> 8 & 255)) $(($2 >> 16 & 255)) $(($2 >> 24 & 255)))" |
        dd of="$tile" bs=1 seek="$1" conv=notrunc status=none
}

# Does the table's damage NAME to the tile, and sets `reason` to what the report must say.
damage() {
    local row name action reason_field
    row=$(damage_rows | awk -F'|' -v name="$1" '{ n = $1; gsub(/[[:space:]]/, "", n) } n == name') ||:
    [ -n "$row" ] || fail "no damage named $1 in $damages"
    IFS='|' read -r name action reason_field <<<"$row"
    reason=$(echo "$reason_field" | sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//')
    set -- $action
    case $1 in
        remove) rm "$tile" ;;
        empty) : >"$tile" ;;
        fill) head -c "$2" /dev/zero | tr '\0' "$3" >"$tile" ;;
        cut) cut_to "$2" ;;
        put-u32) shift; while [ $# -ge 2 ]; do put_u32 "$1" "$2"; shift 2; done ;;
        directory) rm "$tile"; mkdir "$tile" ;;
        fifo) rm "$tile"; mkfifo "$tile" ;;
        no-permission) chmod 000 "$tile"; unprivileged=1 ;;
        dangling-link) rm "$tile"; ln -s "$folder/Gone.bmp" "$tile" ;;
        *) fail "no way to do \"$action\" of the damage $1" ;;
    esac
}

picture() {
    picture_form=("$@")
    /usr/bin/python3 "$here/tile_picture.py" "$@" "$tile" "$WORK/expected-cell.ppm"
}

# The cell a run-length tile with gaps must show, over the background the window shows beside the
# board (left of the buttons, above LEFT).
expect_background_in_gaps() {
    local background
    background=$(convert "$WORK/screen.png" -crop 1x1+180+4 +repage -depth 8 rgb:- | od -An -tu1 | awk '{ print $1 "," $2 "," $3 }')
    /usr/bin/python3 "$here/tile_picture.py" "${picture_form[@]}" "$WORK/scratch.bmp" "$WORK/expected-cell.ppm" "$background"
}

# Runs the program as an unprivileged user, for whom permission bits count (they don't for
# root): it gets a copy of the X authority it may read, and a home and runtime folder it may use.
# It is given no session bus: looking for one would start a D-Bus daemon for that user, which
# takes seconds.
start_unprivileged() {
    local user=65534
    cp "${XAUTHORITY:?}" "$WORK/Xauthority"
    chown "$user:$user" "$WORK/Xauthority" "$XDG_RUNTIME_DIR"
    chmod 755 "$WORK"
    XAUTHORITY=$WORK/Xauthority DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent \
        setpriv --reuid="$user" --regid="$user" --clear-groups "$plimo" >"$WORK/stdout" 2>"$WORK/stderr" &
    PLIMO_PID=$!
}

# Starts the program with standard error (Error) or all three standard streams (All) closed.
start_with_closed_streams() {
    case $1 in
        Error) "$plimo" >"$WORK/stdout" 2>&- & ;;
        All) "$plimo" <&- >&- 2>&- & ;;
        *) fail "no streams named $1" ;;
    esac
    PLIMO_PID=$!
}

# Starts the program with its standard error a pipe that is full (FullPipe) or has no reader
# (ReaderGone).
start_with_stuck_stderr() {
    case $1 in
        FullPipe) /usr/bin/python3 "$here/stuck_stderr.py" full "$plimo" >"$WORK/stdout" & ;;
        ReaderGone) /usr/bin/python3 "$here/stuck_stderr.py" gone "$plimo" >"$WORK/stdout" & ;;
        *) fail "no stuck standard error named $1" ;;
    esac
    PLIMO_PID=$!
}

seconds_since() {
    awk -v from="$1" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.2f", to - from }'
}

setup_work
"$plimo_tiles" >/dev/null
folder="$HOME/My Documents/ruviroded"
tile="$folder/Character.bmp"
unprivileged=0
closed=
stuck=
case $case_name in
    BadTile.*) damage "${case_name#BadTile.}" ;;
    GoodTile.*) "draw_${case_name#GoodTile.}" ;;
    ClosedStreams.*) damage Missing; closed=${case_name#ClosedStreams.} ;;
    StuckStderr.*) damage Missing; stuck=${case_name#StuckStderr.} ;;
    *) fail "no case named $case_name" ;;
esac

if [ -n "$closed" ]; then
    start_with_closed_streams "$closed"
elif [ -n "$stuck" ]; then
    start_with_stuck_stderr "$stuck"
elif [ "$unprivileged" = 1 ] && [ "$(id -u)" = 0 ]; then
    start_unprivileged
else
    start_plimo "$plimo"
fi
window=$(wait_for_window "$WINDOW_TITLE")
pressed=$EPOCHREALTIME
press "$window" RIGHT  # the character steps from UU to UUR

if [[ $case_name == GoodTile.* ]]; then
    # UUR is the fourth cell of the top row; wait for the repaint to reach the screen.
    differing=unknown
    for _ in $(seq 30); do
        sleep 0.1
        import -window "$window" "$WORK/screen.png"
        [[ ${picture_form[2]} != rle* ]] || expect_background_in_gaps
        convert "$WORK/screen.png" -crop 32x32+104+8 +repage "$WORK/cell.ppm"
        differing=$(compare -metric AE "$WORK/cell.ppm" "$WORK/expected-cell.ppm" null: 2>&1 || true)
        [ "$differing" = 0 ] && break
    done
    [ "$differing" = 0 ] || fail "$differing pixels of the character's cell differ from the picture stretched to 32 by 32"
    kill -0 "$PLIMO_PID" 2>/dev/null || fail "the program ended"
    [ -z "$(program_stderr)" ] || fail "the program wrote to stderr: $(program_stderr)"
    press "$window" KILL
    wait_for_exit
    [ "$EXIT_CODE" = 0 ] || fail "KILL ended the program with exit code $EXIT_CODE"
    echo "$case_name: the picture fills its cell"
    exit 0
fi

if ! box=$(wait_for_window "$BOX_TITLE"); then
    if plimo_runs; then
        show_stuck_program
        fail "no box after the press, and the program still runs"
    fi
    wait "$PLIMO_PID" && EXIT_CODE=0 || EXIT_CODE=$?
    fail "no box after the press: the program ended with exit status $EXIT_CODE"
fi
reported=$(seconds_since "$pressed")
answer_box "$box"
wait_for_exit
ended=$(seconds_since "$pressed")
echo "$case_name: box after ${reported} s, program ended ${ended} s after the press"

[ "$EXIT_CODE" = 1 ] || fail "the program ended with exit code $EXIT_CODE"
[ -z "$closed$stuck" ] || exit 0  # the report's line went to the null device, or nowhere
expected="plimo: Run-time error: Can't load the tile picture \"$tile\": "
grep -qF -- "$expected" "$WORK/stderr" || fail "no report naming the tile; stderr: $(program_stderr)"
grep -F -- "$expected" "$WORK/stderr" | grep -qF -- "$reason" || fail "the report does not say '$reason': $(program_stderr)"
awk -v t="$ended" 'BEGIN { exit !(t < 5) }' || fail "the program took $ended s to end"
