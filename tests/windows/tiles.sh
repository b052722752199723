#!/usr/bin/env bash
# plimo-tiles.exe writes the 13 tiles into the Windows tile folder, byte for byte the files the
# Linux build's plimo-tiles writes; a second run keeps every one as it is (the same file, not
# rewritten), a tile drawn by the player among them, and writes again only one that was deleted.
# Usage: tiles.sh LINUX_PLIMO_TILES (through in_wine.sh)
set -euo pipefail
linux_tiles=$1
. "$(dirname "$0")/../real_window/common.sh"
setup_work

HOME=$WORK/linux "$linux_tiles" >/dev/null
expected="$WORK/linux/My Documents/ruviroded"
[ "$(ls "$expected" | wc -l)" = 13 ] || fail "the Linux build wrote $(ls "$expected" | wc -l) tiles"

plimo-tiles.exe >"$WORK/stdout" 2>"$WORK/stderr" || fail "plimo-tiles.exe ended with exit code $?"
[ -z "$(program_stderr)" ] || fail "plimo-tiles.exe wrote to stderr: $(program_stderr)"
diff -r "$expected" "$WINDOWS_TILE_FOLDER" >&2 || fail "the Windows tile folder differs from the Linux build's"

stamps() { (cd "$WINDOWS_TILE_FOLDER" && stat -c '%n %i %Y.%y' -- *.bmp); }
printf 'BM drawn by the player' >"$WINDOWS_TILE_FOLDER/Blank.bmp"
rm "$WINDOWS_TILE_FOLDER/Character.bmp"
before=$(stamps)
sleep 1.1  # a rewritten file would show a later time
plimo-tiles.exe >"$WORK/stdout" 2>"$WORK/stderr" || fail "the second run ended with exit code $?"
[ -z "$(program_stderr)" ] || fail "the second run wrote to stderr: $(program_stderr)"
cmp "$expected/Character.bmp" "$WINDOWS_TILE_FOLDER/Character.bmp" || fail "the deleted tile was not written again"
[ "$(stamps | grep -v '^Character.bmp ')" = "$(echo "$before")" ] || fail "the second run touched tiles that were there"
[ "$(cat "$WINDOWS_TILE_FOLDER/Blank.bmp")" = "BM drawn by the player" ] || fail "the player's tile was replaced"
echo "13 tiles as the Linux build writes them; a second run wrote only the deleted one"
