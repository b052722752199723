#!/usr/bin/env bash
# One check of the built package (see build_package.sh), as Debian's and freedesktop.org's own
# tools make it; prints what the tool said, and fails when it found anything.
# Usage: check_package.sh lintian|metainfo|compose|desktop-entry|german-entry|tests-ran|private-folder|binnmu OUTPUT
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
    compose)
        # What a software centre lists: the catalog that compose makes of the unpacked package
        # holds the game, with its icon cached at 64 pixels or more (below that it is dropped).
        result=$(mktemp -d)
        trap 'rm -rf "$root" "$result"' EXIT
        said=$(appstreamcli compose --no-net --origin=plimo --result-root="$result" --hints-dir="$result/hints" \
               "$root" 2>&1) || fail "appstreamcli compose: $said"
        echo "appstreamcli compose said: $said"
        ! grep -qE '^(E|W|I): |^\s*(error|warning|info)' <<<"$said" || fail "compose has hints: $said"
        # The hints file explains every tag it knows, then lists the hints about each unit.
        hints=$(sed -n '/^- Unit:/,$p' "$result/hints/plimo.hints.yaml" | grep -v '^- Unit:')
        [ "$hints" = "  Hints: []" ] || fail "compose has hints: $hints"
        catalog=$(find "$result" -name 'plimo.xml.gz')
        [ -n "$catalog" ] || fail "compose wrote no catalog: $(cd "$result" && find .)"
        listed=$(zcat "$catalog")
        grep -q '<id>org.plimo.mazetest</id>' <<<"$listed" || fail "the catalog lists no game: $listed"
        widest=$(grep -o '<icon type="cached"[^>]*width="[0-9]*"' <<<"$listed" | sed 's/.*width="//;s/"//' | sort -n | tail -n 1)
        [ -n "$widest" ] && [ "$widest" -ge 64 ] || fail "the catalog caches no icon of 64 px or more: $listed"
        [ -n "$(find "$result" -path "*/${widest}x${widest}/*plimo*.png")" ] || fail "no cached icon file of $widest px"
        echo "the catalog lists org.plimo.mazetest with a cached icon of $widest px"
        ;;
    german-entry)
        # A German desktop, as GLib reads an entry for it, shows the entry's German texts.
        entry=$root/usr/share/applications/org.plimo.mazetest.desktop
        german=$(LANGUAGE=de LC_ALL=C.UTF-8 /usr/bin/python3 - "$entry" <<'PYTHON'
import sys
from gi.repository import GLib
entry = GLib.KeyFile()
entry.load_from_file(sys.argv[1], GLib.KeyFileFlags.NONE)
for key in ("Name", "GenericName", "Comment", "Keywords"):
    print(key + ": " + entry.get_locale_string("Desktop Entry", key, None))
PYTHON
        ) || fail "GLib could not read $entry"
        echo "a German desktop shows:"
        echo "$german"
        english=$(grep -E '^(GenericName|Comment|Keywords)=' "$entry" | cut -d= -f2-)
        while IFS= read -r text; do
            ! grep -qF ": $text" <<<"$german" || fail "the German desktop shows the English text $text"
        done <<<"$english"
        ;;
    private-folder)
        # Debian builds as root in a folder only root can enter (sbuild; a home folder of Debian
        # 12): the build (build_package.sh) lay in one and ran every test, none skipped for want
        # of a folder another user can reach.
        mode=$(stat -c %a "$output/source")
        [ "$mode" = 700 ] || fail "the package was built in a folder of mode $mode"
        if [ "$(stat -c %u "$output/source")" != 0 ]; then
            echo "built by uid $(stat -c %u "$output/source"): the tests that run a program as another user need root"
            exit 77
        fi
        ! grep -E '^[0-9]+: \[  SKIPPED \]' "$output/build.log" \
            || fail "built as root in a private folder, the build skipped tests"
        echo "built as root in a folder of mode $mode, and no test was skipped"
        ;;
    binnmu)
        # A binNMU, as Debian's release team makes one: the changelog's new entry, +b1 on the
        # version, and the build's tests all passed with it (the version test among them).
        version=$(dpkg-deb -f "$deb" Version)
        [ "$version" = 1.00-1+b1 ] || fail "the binNMU's version is $version"
        grep -qE '^[0-9]+/[0-9]+ Test +#[0-9]+: Prefix/InstallVersionFileTest\.StatesTheBuildsVersion/DebianChangelog \.+ +Passed' \
            "$output/build.log" || fail "the binNMU's build did not pass the changelog's version test"
        summary=$(grep -E '[0-9]+% tests passed, 0 tests failed out of [0-9]+' "$output/build.log") \
            || fail "the binNMU's build log holds no passing ctest summary"
        echo "the binNMU $version built, and its tests passed: $summary"
        ;;
    tests-ran)
        # The package's own build ran the tests that need no display: each of the test programs
        # under ctest, all passing, and none of the tests that start an X server or a compositor.
        log=$output/build.log
        summary=$(grep -E '[0-9]+% tests passed, 0 tests failed out of [0-9]+' "$log") \
            || fail "the build log holds no passing ctest summary"
        for program in rules_tests display_tests qt_options_tests desktop_tests; do
            grep -qE "Test command: \S*/$program( |\$)" "$log" || fail "the package build ran none of $program's tests"
        done
        ! grep -qE 'Test command: .*(in_x_server|in_weston|build_package)' "$log" \
            || fail "the package build ran a test that needs a display server or builds the package"
        # The long-play soak runs in the test command and under the sanitizers, not here.
        ! grep -qE 'Test command: .*LongPlayTest' "$log" || fail "the package build ran the long-play soak"
        echo "the package build ran the tests: $summary"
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
