#!/usr/bin/env bash
# The package's autopkgtests (debian/tests) on this machine, as Debian's CI runs them on its own:
# autopkgtest PACKAGE SOURCE -- null installs the package here and runs each test against it.
# It needs root (to install); as another user the test is skipped (exit 77). One run at a time
# on the machine (a lock), apt waiting for others' use of the package database; the package is
# removed again afterwards unless it was installed before.
# Usage: autopkgtest.sh OUTPUT
set -euo pipefail
output=$1

if [ "$(id -u)" != 0 ]; then
    echo "autopkgtest on the null testbed installs the package: run as root to include it"
    exit 77
fi
deb=$(ls "$output"/source/plimo_*.deb)
exec 9>/run/lock/plimo-autopkgtest.lock
flock 9

work=$(mktemp -d)
was_installed=$(dpkg-query -W -f='${Status}' plimo 2>/dev/null || true)
cleanup() {
    if [ "$was_installed" != "install ok installed" ]; then
        dpkg --purge plimo >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
printf 'DPkg::Lock::Timeout "600";\n' >"$work/apt.conf"
status=0
APT_CONFIG=$work/apt.conf autopkgtest "$deb" "$output/clean/plimo/" -- null >"$work/log" 2>&1 || status=$?
# The summary: a line a test, its name and PASS, FAIL or SKIP.
summary=$(sed -n '/@@@@@@@@@@@@@@@@@@@@ summary/,$p' "$work/log" | grep -E '^\S+ +(PASS|FAIL|SKIP)' || true)
if [ "$status" != 0 ]; then
    echo "FAIL: autopkgtest ended with $status; its log:" >&2
    cat "$work/log" >&2
    exit 1
fi
grep -qE '^tile-writer +PASS' <<<"$summary" && grep -qE '^first-launch +PASS' <<<"$summary" \
    || { echo "FAIL: not every test passed; the log:" >&2; cat "$work/log" >&2; exit 1; }
echo "the tests said:"
sed -n '/: test [a-z-]*: \[-/,/: test [a-z-]*: -*\]/p' "$work/log"
echo "autopkgtest's summary:"
echo "$summary"
