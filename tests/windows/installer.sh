#!/usr/bin/env bash
# The installer, as a Windows player runs it: installed silently (/S) it puts the game's folder
# under Program Files with a Start-menu entry and writes the tiles (plimo-tiles runs at the end of
# the installation); the installed game starts and plays a press, and KILL ends it with exit code
# 0; the uninstaller, silent too, removes what was installed and leaves the tile folder alone.
# Usage: installer.sh INSTALLER (through in_wine.sh, in an X server)
set -euo pipefail
installer=$1
. "$(dirname "$0")/../real_window/common.sh"
setup_work

folder="$WINEPREFIX/drive_c/Program Files/Plimo Maze Test"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
# Each Wine command returns once the program has ended; wineserver -w waits for the processes
# it started as well (an uninstaller runs from a copy of itself).
run_to_end() { wine "$@" >>"$WORK/install.log" 2>&1; local status=$?; wineserver -w; return $status; }

run_to_end "$installer" /S || fail "the installer ended with exit code $?: $(cat "$WORK/install.log")"
for file in plimo.exe plimo-tiles.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
            styles/qwindowsvistastyle.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll Uninstall.exe; do
    [ -f "$folder/$file" ] || fail "no $file in the installed folder: $(cd "$folder" 2>/dev/null && find . | sort)"
done
entry=$(find "$menu" -name 'Plimo Maze Test.lnk' | head -n 1)
[ -n "$entry" ] || fail "no Start-menu entry: $(find "$menu" | sort)"
[ "$(ls "$WINDOWS_TILE_FOLDER" | wc -l)" = 13 ] || fail "the installation wrote $(ls "$WINDOWS_TILE_FOLDER" 2>/dev/null | wc -l) tiles"
tiles_before=$(cd "$WINDOWS_TILE_FOLDER" && md5sum -- *.bmp)

start_plimo wine "$folder/plimo.exe"
window=$(wait_for_window "$WINDOW_TITLE")
play_route "$window" L
press "$window" KILL
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "KILL ended the installed game with exit code $EXIT_CODE"
[ -z "$(program_stderr)" ] || fail "the installed game wrote to stderr: $(program_stderr)"

run_to_end "$folder/Uninstall.exe" /S || fail "the uninstaller ended with exit code $?: $(cat "$WORK/install.log")"
[ ! -e "$folder" ] || fail "the uninstaller left: $(cd "$folder" && find . | sort)"
[ ! -e "$entry" ] || fail "the uninstaller left the Start-menu entry"
[ "$(cd "$WINDOWS_TILE_FOLDER" && md5sum -- *.bmp)" = "$tiles_before" ] || fail "the uninstaller changed the tile folder"
echo "installed, played a press, uninstalled; the tile folder kept its 13 tiles"
