#!/usr/bin/env bash
# Builds the benchmark configuration and prints every figure beside its goal. A press is held
# against what a player can perceive: from click to board within one frame at 60 Hz, at the 95th
# percentile, on the game's own tiles and on 13 player tiles of 256 by 256 pixels. Every other
# comparison is a ratio of two things measured side by side, interleaved, in this one run, so
# that a busy machine slows both alike. bench/README.md says how each figure is measured.
#
# Installs nothing (scripts/install-packages.sh tests provides Qt, Xvfb and python3-xlib) and
# starts an X server of its own with xvfb-run -a, also when already run under one.
# PLIMO_BENCH_ROUNDS (repaints, default 3000), PLIMO_BENCH_RUNS (program starts of each kind,
# default 40) and PLIMO_BENCH_SET_RUNS (starts on each set of large player tiles, default 8) trade
# time for steadier figures.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench
rounds=${PLIMO_BENCH_ROUNDS:-3000}
runs=${PLIMO_BENCH_RUNS:-40}
set_runs=${PLIMO_BENCH_SET_RUNS:-8}
python=/usr/bin/python3  # Debian's, which python3-xlib belongs to

for tool in cmake xvfb-run xauth dbus-run-session valgrind callgrind_control convert "$python"; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing; run scripts/install-packages.sh tests" >&2; exit 1; }
done
"$python" -c 'import Xlib' 2>/dev/null || { echo "bench: python3-xlib is missing; run scripts/install-packages.sh tests" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "Building $build ..."
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPLIMO_BUILD_BENCHMARKS=ON -DPLIMO_BUILD_TESTS=OFF \
       && cmake --build "$build" -j"$(nproc)"; } >"$work/build.log" 2>&1; then
    cat "$work/build.log" >&2
    exit 1
fi

# Both windows start with a home of their own that holds the game's tiles, as a player's would.
export HOME=$work/home
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$build/plimo-tiles" >/dev/null

# A player's tiles, 256 by 256 pixels at 24 bits a pixel: the game's drawings scaled up eight
# times by whole pixels, so that a cell shows the same pixels as from the game's own tiles.
player_home=$work/player-home
player_tiles=$player_home/"My Documents/ruviroded"
mkdir -p "$player_tiles"
for tile in "$HOME/My Documents/ruviroded/"*.bmp; do
    convert "$tile" -scale 800% -type TrueColor "BMP3:$player_tiles/$(basename "$tile")"
done

# Larger player tiles, each set in a home of its own: the game's drawings scaled up by whole pixels
# to 1024, 2048 and 4096 pixels square at 24 bits a pixel, and to 1024 in the other forms the game
# accepts (8 bits with a colour table, run-length coded, 32 bits with an alpha mask).
sets=()
for set in "1024.bits24 32 bits24" "2048.bits24 64 bits24" "4096.bits24 128 bits24" \
    "1024.bits8 32 bits8" "1024.rle8 32 rle8" "1024.v5 32 v5"; do
    read -r name factor form <<<"$set"
    "$python" "$root/bench/tile_set.py" "$HOME/My Documents/ruviroded" "$work/$name/My Documents/ruviroded" "$factor" "$form"
    sets+=("$name=$work/$name")
done
sets=("256.bits24=$player_home" "${sets[@]}")
# Some 1 GB of tiles was just written: its write-back to disk is not left to run while the
# figures are taken.
sync

figures=$work/figures
echo "Repaint: $rounds rounds ..."
QT_QPA_PLATFORM=offscreen "$build/bench/plimo-bench-repaint" "$rounds" >"$figures"
echo "Memory: repaints from 13 tiles of 4096 by 4096 pixels ..."
QT_QPA_PLATFORM=offscreen "$build/bench/plimo-bench-repaint" large >>"$figures"
echo "Windows: $runs rounds of three starts: the game on its own tiles and on 256 px tiles, and the bare window ..."
# Under a session bus, as on a desktop: without one, every Qt program forks at its start to try
# to launch one, which costs each start a varying few milliseconds.
if ! xvfb-run -a -s "-screen 0 1024x768x24 -wr" dbus-run-session -- \
    "$python" "$root/bench/window_bench.py" "$build/plimo" "$build/bench/plimo-bench-bare-window" "$player_home" "$runs" \
    >>"$figures" 2>"$work/windows.log"; then
    cat "$work/windows.log" >&2
    exit 1
fi
echo "Large tiles: $set_runs rounds of the game on each of ${#sets[@]} sets of player tiles and the bare window ..."
if ! xvfb-run -a -s "-screen 0 1024x768x24 -wr" dbus-run-session -- \
    "$python" "$root/bench/window_bench.py" sets "$build/plimo" "$build/bench/plimo-bench-bare-window" \
    "$build/bench/plimo-bench-repaint" "$set_runs" "${sets[@]}" >>"$figures" 2>"$work/sets.log"; then
    cat "$work/sets.log" >&2
    exit 1
fi

figure() {
    local value
    value=$(awk -v name="$1" '$1 == name { print $2 }' "$figures")
    [ -n "$value" ] || { echo "bench: no figure $1" >&2; exit 1; }
    echo "$value"
}

row() { printf '%-36s %9s   %-19s   %-10s %s\n' "$@"; }

# Whether value $1 is no more than goal $2.
verdict() { awk -v m="$1" -v g="$2" 'BEGIN { print (m <= g ? "PASS" : "MISS") }'; }

# A ratio: its median, its quartiles, and whether the median meets the goal ("-": none).
ratio_row() {
    local label=$1 name=$2 goal=$3 median
    median=$(figure "$name.median")
    if [ "$goal" = - ]; then
        set -- "-" "-"
    else
        set -- "<= ${goal}x" "$(verdict "$median" "$goal")"
    fi
    row "$label" "$(printf '%.2fx' "$median")" \
        "$(printf '%.2fx .. %.2fx' "$(figure "$name.p25")" "$(figure "$name.p75")")" "$@"
}

# A press from click to board: its 95th percentile against one 60 Hz frame, and its median.
frame_ms=16.7
press_row() {
    local label=$1 name=$2 p95
    p95=$(figure "$name.p95")
    row "$label" "$(printf '%.1f ms' "$p95")" "$(printf 'median %.1f ms' "$(figure "$name.median")")" \
        "<= $frame_ms ms" "$(verdict "$p95" "$frame_ms")"
}

echo
# The processor as the system names it; lscpu where /proc/cpuinfo gives no model name.
cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
[ -n "$cpu" ] || cpu=$(lscpu 2>/dev/null | awk -F': *' '/^Model name/ { print $2; exit }')
echo "Plimo benchmarks, $(date +%F), $(nproc) processors, ${cpu:-unknown processor}"
echo
row "figure" "value" "spread" "goal" "result"
press_row "press, game's tiles (p95)" press.game.later.ms
press_row "first press, game's tiles (p95)" press.game.first.ms
press_row "press, 256 px tiles (p95)" press.player.later.ms
press_row "first press, 256 px tiles (p95)" press.player.first.ms
ratio_row "repaint / 31 open-read-close" repaint.ratio 1.50
ratio_row "first frame / bare window" launch.ratio 1.05
counted=$(figure launch.instructions.ratio)
row "  in instructions (callgrind)" "$(printf '%.3fx' "$counted")" "(one start each)" "<= 1.05x" "$(verdict "$counted" 1.05)"
ratio_row "peak memory / bare window" memory.ratio 1.05
large_memory=$(figure memory.large.ratio)
row "largest tiles: peak over start" "$(printf '%.2fx' "$large_memory")" "(one decoded tile)" "< 2.00x" \
    "$(awk -v m="$large_memory" 'BEGIN { print (m < 2 ? "PASS" : "MISS") }')"
flat=$(figure memory.flat.growth.mb)
row "memory growth, 500 presses, 1024 px" "$(printf '%.1f MB' "$flat")" "(resident)" "<= 1.0 MB" "$(verdict "$flat" 1)"
ratio_row "press CPU / bare press" press.cpu.ratio -
ratio_row "first press / later presses, CPU" press.first.ratio -
echo
printf 'click to board, game'"'"'s tiles: first press %.1f ms, later presses %.1f ms (medians; p95 %.1f and %.1f ms)\n' \
    "$(figure press.game.first.ms.median)" "$(figure press.game.later.ms.median)" \
    "$(figure press.game.first.ms.p95)" "$(figure press.game.later.ms.p95)"
printf 'click to board, 256 px tiles: first press %.1f ms, later presses %.1f ms (medians; p95 %.1f and %.1f ms)\n' \
    "$(figure press.player.first.ms.median)" "$(figure press.player.later.ms.median)" \
    "$(figure press.player.first.ms.p95)" "$(figure press.player.later.ms.p95)"
printf 'repaint %.0f us, floor %.0f us (medians of %s rounds; p10..p90 of the ratio %.2fx .. %.2fx)\n' \
    "$(figure repaint.us.median)" "$(figure repaint.floor.us.median)" "$(figure repaint.rounds)" \
    "$(figure repaint.ratio.p10)" "$(figure repaint.ratio.p90)"
printf 'first repaint of a process %.0f us (it decodes every tile and fills its memo)\n' "$(figure repaint.first.us)"
printf 'first frame: plimo %.1f ms, bare %.1f ms (window mapped at %.1f and %.1f ms; medians of %s runs each)\n' \
    "$(figure launch.plimo.ms.median)" "$(figure launch.bare.ms.median)" \
    "$(figure launch.plimo.map.ms.median)" "$(figure launch.bare.map.ms.median)" "$(figure launch.runs)"
printf 'first frame in instructions: plimo %s, bare %s\n' "$(figure launch.instructions.plimo)" "$(figure launch.instructions.bare)"
printf 'largest tiles (%s of %s by %s pixels): resident %.1f MB after a repaint from the game'"'"'s tiles, peak %.1f MB; one decoded tile %.1f MB\n' \
    "$(figure memory.large.tiles)" "$(figure memory.large.side)" "$(figure memory.large.side)" \
    "$(figure memory.large.start.mb)" "$(figure memory.large.peak.mb)" "$(figure memory.large.tile.mb)"
printf 'peak resident: plimo %.1f MB, bare %.1f MB\n' "$(figure memory.plimo.mb.median)" "$(figure memory.bare.mb.median)"
printf 'press CPU: plimo %.2f ms (256 px tiles %.2f ms), bare %.2f ms (the bare window'"'"'s first press %.2fx its later ones)\n' \
    "$(figure press.plimo.cpu.ms.median)" "$(figure press.player.cpu.ms.median)" "$(figure press.bare.cpu.ms.median)" \
    "$(figure press.bare.first.ratio.median)"
printf 'first press CPU: plimo %.2f ms (256 px tiles %.2f ms), bare %.2f ms; plimo / bare %.2fx (p25..p75 %.2fx .. %.2fx)\n' \
    "$(figure press.first.cpu.ms.median)" "$(figure press.player.first.cpu.ms.median)" \
    "$(figure press.bare.first.cpu.ms.median)" "$(figure press.first.bare.ratio.median)" \
    "$(figure press.first.bare.ratio.p25)" "$(figure press.first.bare.ratio.p75)"
printf 'presses: %s first and %s later on each tile set\n' "$(figure press.game.first.count)" "$(figure press.game.later.count)"
for shape in bits24 v5trailing rle8longest; do
    printf 'largest tiles, %s: peak %.1f MB (%.2f decoded tiles over start), first repaint %.0f ms, later %.0f ms\n' "$shape" \
        "$(figure "memory.large.$shape.peak.mb")" "$(figure "memory.large.$shape.ratio")" \
        "$(figure "memory.large.$shape.first.ms")" "$(figure "memory.large.$shape.repaint.ms.median")"
done

# Presses on large player tiles, each set against its own reads floor measured in the same run and
# the bare window's press: the ratio goal is game / (bare press + reads), since at 256 pixels and
# below the bare press alone is several times the reads.
echo
echo "Large player tiles ($(figure sets.1024.bits24.runs) starts each, 10 presses a start; bare press median $(printf '%.2f' "$(figure sets.bare.later.ms.median)") ms, p95 $(printf '%.2f' "$(figure sets.bare.later.ms.p95)") ms):"
printf '%-13s %9s %9s %9s %9s %9s %13s %9s   %s\n' "tiles" "press p95" "first p95" "median" "reads" "/ reads" "/ (bare+reads)" "peak" "goals: p95 <= 16.7 ms up to 1024 px (24 and 8 bits), / (bare+reads) <= 1.50x"
for set in "${sets[@]}"; do
    name=${set%%=*}
    later=$(figure "sets.$name.later.ms.p95")
    first=$(figure "sets.$name.first.ms.p95")
    ratio=$(figure "sets.$name.ratio.bare.reads")
    framed=-
    case $name in
        256.bits24 | 1024.bits24 | 1024.bits8)
            framed=$(awk -v a="$later" -v b="$first" -v g="$frame_ms" 'BEGIN { print (a <= g && b <= g ? "PASS" : "MISS") }') ;;
    esac
    printf '%-13s %6.1f ms %6.1f ms %6.1f ms %6.2f ms %8.2fx %12.2fx %6.1f MB   frame %s, ratio %s\n' "$name" \
        "$later" "$first" "$(figure "sets.$name.later.ms.median")" "$(figure "sets.$name.reads.ms.median")" \
        "$(figure "sets.$name.ratio.reads")" "$ratio" "$(figure "sets.$name.peak.mb.median")" "$framed" "$(verdict "$ratio" 1.5)"
done
