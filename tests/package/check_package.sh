#!/usr/bin/env bash
# One check of the built package (see build_package.sh), as Debian's and freedesktop.org's own
# tools make it; prints what the tool said, and fails when it found anything.
# Usage: check_package.sh lintian|metainfo|desktop-entry OUTPUT
set -euo pipefail
check=$1
output=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

changes=$(ls "$output"/source/plimo_*.changes)
deb=$(ls "$output"/source/plimo_*.deb)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

case "$check" in
    lintian)
        # Info tags are shown for the reader; errors and warnings fail the check.
        said=$(lintian --display-info --fail-on error,warning "$changes" 2>&1) || fail "lintian: $said"
        echo "lintian said: ${said:-nothing}"
        ;;
    metainfo)
        files=("$root"/usr/share/metainfo/*.metainfo.xml)
        [ ${#files[@]} = 1 ] && [ -f "${files[0]}" ] || fail "the package holds no single metainfo file"
        said=$(appstreamcli validate --no-net --pedantic "${files[0]}" 2>&1) || fail "appstreamcli: $said"
        ! grep -q '^[EWIP]: ' <<<"$said" || fail "appstreamcli has hints: $said"
        echo "appstreamcli said: $said"
        ;;
    desktop-entry)
        files=("$root"/usr/share/applications/*.desktop)
        [ ${#files[@]} = 1 ] && [ -f "${files[0]}" ] || fail "the package holds no single desktop entry"
        said=$(desktop-file-validate "${files[0]}" 2>&1) || fail "desktop-file-validate: $said"
        [ -z "$said" ] || fail "desktop-file-validate has hints: $said"
        # The entry and the metadata are one application: the same id names both files.
        id=$(basename "${files[0]}" .desktop)
        [ -f "$root/usr/share/metainfo/$id.metainfo.xml" ] || fail "no metainfo file named after the entry $id"
        grep -q "<id>$id</id>" "$root/usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo's id is not $id"
        echo "desktop-file-validate said nothing about $id.desktop"
        ;;
    *)
        fail "unknown check $check"
        ;;
esac
