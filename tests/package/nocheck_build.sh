#!/usr/bin/env bash
# The package built as DEB_BUILD_OPTIONS=nocheck and the nocheck profile ask: "build" builds it
# (build_package.sh SOURCE-TREE NOCHECK-OUTPUT nocheck) beside the normal build, and checks that
# it built no test program and ran no test; "compare" then holds it to the normal build in
# OUTPUT: the same package, file for file.
# Usage: nocheck_build.sh build SOURCE-TREE NOCHECK-OUTPUT | compare OUTPUT NOCHECK-OUTPUT
set -euo pipefail
step=$1

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ "$step" = build ]; then
    nocheck_output=$3
    bash "$(dirname "$0")/build_package.sh" "$2" "$nocheck_output" nocheck >/dev/null
    log=$nocheck_output/build.log
    grep -q 'PLIMO_BUILD_TESTS=OFF' "$log" || fail "the nocheck build configured the tests; its log: $(cat "$log")"
    grep -qE 'The call to "(debian/rules override_)?dh_auto_test.*omitted due to "DEB_BUILD_OPTIONS=nocheck"' "$log" \
        || fail "dh did not leave dh_auto_test out; the log: $(cat "$log")"
    ! grep -qE 'tests passed|Test command:|No tests were found|Building CXX object tests/' "$log" \
        || fail "the nocheck build built or ran tests; its log: $(cat "$log")"
    [ -z "$(find "$nocheck_output"/source/plimo-*/ -name '*_tests' -type f)" ] || fail "the nocheck build made test programs"
    echo "the nocheck build built and ran no test ($(basename "$(ls "$nocheck_output"/source/plimo_*.deb)"))"
    exit 0
fi
output=$2
nocheck_output=$3
grep -q 'tests passed' "$output/build.log" || fail "the normal build, to compare with, ran no tests"

# The same files with the same contents and modes: the tests change nothing that is installed.
# A program's build id, and the debug link named after it, hash its debug information, which
# holds the path of the folder it was built in; all else of it must be the same, byte for byte.
contents() {
    local root file
    root=$(mktemp -d)
    dpkg-deb -x "$1" "$root"
    (
        cd "$root"
        find . -printf '%p %M\n' | sort
        find . -type f -print0 | sort -z | while IFS= read -r -d '' file; do
            if [ "$(od -An -N4 -tx1 "$file" | tr -d ' ')" = 7f454c46 ]; then  # an ELF program
                objcopy --remove-section=.note.gnu.build-id --remove-section=.gnu_debuglink \
                        --remove-section=.gnu_debugaltlink "$file" "$file.code"
                echo "$(sha256sum <"$file.code") $file (less its build id)"
                rm "$file.code"
            else
                echo "$(sha256sum <"$file") $file"
            fi
        done
    )
    rm -rf "$root"
}
normal=$(ls "$output"/source/plimo_*.deb)
without=$(ls "$nocheck_output"/source/plimo_*.deb)
differs=$(diff <(contents "$normal") <(contents "$without")) || fail "the nocheck package differs: $differs"
echo "the nocheck build made the same package as the normal build ($(basename "$without"))"
