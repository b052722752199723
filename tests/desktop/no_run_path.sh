#!/usr/bin/env bash
# The programs carry no run path: an empty entry in one makes the dynamic loader look for Qt's
# libraries in whatever folder the program is started from, where anyone could have put one.
# Usage: no_run_path.sh PROGRAM...
set -euo pipefail
status=0
for program in "$@"; do
    if paths=$(readelf -d "$program" | grep -E '\((RPATH|RUNPATH)\)'); then
        echo "FAIL: $program has a run path: $paths" >&2
        status=1
    fi
done
exit "$status"
