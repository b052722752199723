#!/usr/bin/env bash
# The first launch from the menu, from the package unpacked into a folder of its own (see
# build_package.sh) or from the installed package (the autopkgtest, debian/tests): the desktop
# entry's command line, run with an empty home folder, writes the 13 tiles into the tile folder
# (the same bytes as plimo-tiles writes) and starts the game, whose window's X11 class is the
# entry's StartupWMClass, and a press repaints the board from those files. With a tile folder
# that can't be made, the game starts all the same. Runs in an X server of its own
# (tests/in_x_server.sh).
# Usage: first_launch.sh OUTPUT|/ writes-tiles|unwritable-tile-folder
set -euo pipefail
output=$1
case=$2
here=$(dirname "$0")
. "$here/../real_window/common.sh"

setup_work
fail() {  # as common.sh's, with what the launcher and the game said
    echo "FAIL: $*" >&2
    echo "the launcher and the game said:" >&2
    cat "$WORK/stderr" >&2 2>/dev/null || true
    exit 1
}
if [ "$output" = / ]; then
    root=  # the installed package
else
    root=$WORK/root
    dpkg-deb -x "$(ls "$output"/source/plimo_*.deb)" "$root"
fi
entry=$root/usr/share/applications/org.plimo.mazetest.desktop
[ -f "$entry" ] || fail "no desktop entry $entry"
command_line=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$command_line" ] || fail "the desktop entry has no Exec line"
# The programs as the entry names them, from the package: Debian keeps games in /usr/games.
export PATH=$root/usr/games:$PATH
export HOME=$WORK/home
mkdir "$HOME"
tiles="$HOME/My Documents/ruviroded"
[ "$case" != unwritable-tile-folder ] || touch "$HOME/My Documents"  # a file where the folder would go

read -r -a command <<<"$command_line"
"${command[@]}" >"$WORK/stdout" 2>"$WORK/stderr" &
PLIMO_PID=$!
window=$(wait_for_window "$WINDOW_TITLE")

if [ "$case" = unwritable-tile-folder ]; then
    [ ! -e "$tiles" ] || fail "a tile folder was made inside a file"
    click_at "$window" 224 72  # KILL
    wait_for_exit
    [ "$EXIT_CODE" = 0 ] || fail "the game ended with exit code $EXIT_CODE"
    echo "the game started without its tiles"
    exit 0
fi

# A desktop links the window to the entry by its class, the second part of WM_CLASS.
wm_class=$(xprop -id "$window" WM_CLASS)
echo "xprop said: $wm_class"
class=$(sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p' <<<"$wm_class")
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$class" ] && [ "$class" = "$startup_class" ] \
    || fail "the window's WM_CLASS class is '$class', the entry's StartupWMClass '$startup_class'"

# The launcher ran the tile writer to its end before it became the game.
plimo-tiles "$WORK/reference" >/dev/null
[ "$(ls "$tiles" 2>/dev/null | wc -l)" = 13 ] || fail "the tile folder holds: $(ls "$tiles" 2>/dev/null | tr "\n" " ")"
for file in "$WORK"/reference/*; do
    cmp -s "$file" "$tiles/$(basename "$file")" || fail "$(basename "$file") differs from what plimo-tiles writes"
done

# LEFT: the character steps from UU onto UUL, and the board is repainted from the tile files. A
# changed floor tile shows that the pictures come from the folder, not from the game's drawings.
convert -size 32x32 xc:'#3366cc' "BMP3:$tiles/Blank.bmp"
click_at "$window" 192 72
cell_differs() {  # CELL LEFT TOP TILE: prints how many of the cell's 32 by 32 pixels differ from the tile file's
    convert "$WORK/screen.png" -crop "32x32+$2+$3" +repage "$WORK/$1.png"
    compare -metric AE "$WORK/$1.png" "$tiles/$4" null: 2>&1 || true
}
for _ in $(seq 40); do  # until the repaint reaches the screen, up to 10 s
    import -window "$window" "$WORK/screen.png"
    character=$(cell_differs UUL 40 8 Character.bmp)
    floor=$(cell_differs UU 72 8 Blank.bmp)
    [ "$character" = 0 ] && [ "$floor" = 0 ] && break
    sleep 0.25
done
[ "$character" = 0 ] || fail "cell UUL: $character pixels differ from Character.bmp"
[ "$floor" = 0 ] || fail "cell UU: $floor pixels differ from Blank.bmp"
kill -0 "$PLIMO_PID" 2>/dev/null || fail "the game ended after the press"

click_at "$window" 224 72  # KILL
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "KILL ended the game with exit code $EXIT_CODE"
[ -z "$(program_stderr)" ] || fail "the game wrote to stderr: $(program_stderr)"
echo "the first launch wrote the 13 tiles, and the board was repainted from them"
