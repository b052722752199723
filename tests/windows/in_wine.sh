#!/usr/bin/env bash
# Runs a command beside a Wine prefix of its own, made fresh in a scratch folder, in which the
# portable ZIP is unpacked to c:\PACKAGE\ as a player unpacks it. The command finds plimo.exe and
# plimo-tiles.exe on its PATH: each runs that program of the unpacked folder under Wine. It gets
# WINEPREFIX, WINDOWS_TILE_FOLDER (c:\My Documents\ruviroded\ as a path of this machine) and
# WINDOWS_ZIP_FOLDER. On a failure, prints Wine's log after the command's own output; on exit, ends
# the prefix's Wine processes and removes the folder.
# Usage: in_wine.sh ZIP COMMAND [ARGUMENT...] (in an X server, see tests/in_x_server.sh)
set -euo pipefail
zip=$1
shift

dir=$(mktemp -d)
export WINEPREFIX=$dir/prefix WINEARCH=win64
# No prompt to install Wine's .NET and HTML engines (the game uses neither), and none of Wine's
# notes on unimplemented functions among what a program writes.
export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
finish() {
    local status=$?
    [ "$status" = 0 ] || { echo "--- Wine's log:" >&2; cat "$dir/wine.log" >&2; echo "---" >&2; }
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$dir"
    exit "$status"
}
trap finish EXIT

# The prefix: its home folder is in the scratch folder too, so the prefix's links to the user's
# folders point nowhere outside it.
mkdir "$dir/home"
HOME=$dir/home wine wineboot --init >"$dir/wine.log" 2>&1 || { echo "in_wine: wineboot failed" >&2; exit 1; }
HOME=$dir/home wineserver -w

name=$(basename "$zip" .zip)
unzip -q "$zip" -d "$WINEPREFIX/drive_c"
[ -f "$WINEPREFIX/drive_c/$name/plimo.exe" ] || { echo "in_wine: the ZIP has no $name/plimo.exe" >&2; exit 1; }
export WINDOWS_ZIP_FOLDER=$WINEPREFIX/drive_c/$name
export WINDOWS_TILE_FOLDER="$WINEPREFIX/drive_c/My Documents/ruviroded"
mkdir "$dir/bin"
for program in plimo plimo-tiles; do
    printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$WINDOWS_ZIP_FOLDER/$program.exe" >"$dir/bin/$program.exe"
    chmod +x "$dir/bin/$program.exe"
done
export PATH=$dir/bin:$PATH
"$@"
