#!/usr/bin/env bash
# The window tells the window manager that it has one size and no maximise button, as xprop reads
# its properties: WM_NORMAL_HINTS with a minimum and a maximum size both 272 by 176, and Motif
# hints that give the functions and decorations and leave maximise out of both. Then a window
# manager (openbox) reads them: the actions it allows the window hold neither maximise.
# Usage: size_hints.sh PLIMO
set -euo pipefail
plimo=$1
here=$(dirname "$0")
. "$here/common.sh"

setup_work
start_plimo "$plimo"
window=$(wait_for_window "$WINDOW_TITLE")

hints=$(xprop -id "$window" WM_NORMAL_HINTS)
for bound in minimum maximum; do
    grep -q "program specified $bound size: 272 by 176\$" <<<"$hints" \
        || fail "WM_NORMAL_HINTS give no $bound size of 272 by 176: $hints"
done

# _MOTIF_WM_HINTS = flags, functions, decorations, input mode, status.
motif=$(xprop -id "$window" _MOTIF_WM_HINTS)
read -r flags functions decorations _ <<<"$(sed -n 's/^_MOTIF_WM_HINTS([^)]*) = //p' <<<"$motif" | tr -d ',')"
[ -n "${decorations:-}" ] || fail "the window has no Motif hints: $motif"
# Flags 1 and 2: the functions and the decorations are given, not left to the window manager.
(( (flags & 3) == 3 )) || fail "the Motif hints leave the functions or the decorations open: $motif"
(( (functions & 0x10) == 0 )) || fail "the Motif hints offer the maximise function: $motif"
(( (decorations & 0x40) == 0 )) || fail "the Motif hints ask for a maximise button: $motif"
(( (functions & 0x28) == 0x28 )) || fail "the Motif hints take away closing or minimising: $motif"

start_window_manager
actions=
for _ in $(seq 200); do
    actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS 2>/dev/null || true)
    grep -q '_NET_WM_ACTION_CLOSE' <<<"$actions" && break
    sleep 0.05
done
grep -q '_NET_WM_ACTION_CLOSE' <<<"$actions" || fail "openbox gave the window no actions: $actions"
! grep -q '_NET_WM_ACTION_MAXIMIZE' <<<"$actions" || fail "openbox lets the window be maximised: $actions"
! grep -q '_NET_WM_ACTION_RESIZE' <<<"$actions" || fail "openbox lets the window be resized: $actions"
echo "the window's hints: $(tr '\n\t' '  ' <<<"$hints")"
echo "$motif"
echo "$actions"
