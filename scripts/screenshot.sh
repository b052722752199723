#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture of the window, from the real game: builds it
# (build/release, as play.sh does), starts it in an X server of its own with a fresh home whose
# tiles plimo-tiles wrote, plays LEFT, LEFT, DOWN by clicks, grabs the window's client area (an
# X server without a window manager draws no frame) and quits with the game's own button.
#
# Installs nothing: scripts/install-packages.sh tests provides Xvfb, xdotool and ImageMagick.
# Usage: screenshot.sh [OUTPUT.png]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${PLIMO_SCREENSHOT_IN_X:-}" ]; then
    for tool in cmake Xvfb xauth dbus-daemon xdotool import; do
        command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing; run scripts/install-packages.sh tests" >&2; exit 1; }
    done
    output=$(realpath -m "${1:-$root/docs/screenshot.png}")
    build=$root/build/release
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLIMO_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" --parallel "$(nproc)" --target plimo plimo-tiles >/dev/null
    PLIMO_SCREENSHOT_IN_X=1 exec "$root/tests/in_x_server.sh" "$0" "$output"
fi

output=$1
build=$root/build/release
# shellcheck source=tests/real_window/common.sh
source "$root/tests/real_window/common.sh"

setup_work
"$build/plimo-tiles" --quiet
QT_QPA_PLATFORM=xcb start_plimo "$build/plimo"
window=$(wait_for_window "$WINDOW_TITLE")
play_route "$window" LLD
[ "${#BOX_PRESSES[@]}" = 0 ] || fail "a press of the route brought a message box"

# The pointer leaves the window, so that no button shows the hover look; the last one clicked
# keeps the focus, as it would for a player.
xdotool mousemove 700 500
sleep 0.5
mkdir -p "$(dirname "$output")"
# -strip: no time stamps in the file, so an unchanged window gives an unchanged file.
import -window "$window" -strip "$output"

press "$window" KILL
wait_for_exit
[ "$EXIT_CODE" = 0 ] || fail "the game ended with exit code $EXIT_CODE"
[ -z "$(program_stderr)" ] || fail "the game wrote to stderr"
echo "screenshot: wrote $output"
