#!/usr/bin/env bash
# Builds the Debian package as Debian does, into OUTPUT (which it empties first): the release
# tarball made from the source tree (scripts/make-tarball.sh) as the upstream tarball, the tree's
# debian/ on top, in a folder only its owner can enter (mkdir -m 700, as sbuild's build folder or
# a Debian 12 home folder is; built as root, the tests that run a program as another user must
# not need to reach into it). Everything lies in OUTPUT/source: the tarball, the unpacked tree
# plimo-VERSION, and what dpkg-buildpackage writes beside it; its log is OUTPUT/build.log.
#   (default)  dpkg-buildpackage -us -uc: the source package and the binary one, with the tests;
#              the source package is unpacked again, unbuilt, into OUTPUT/clean/plimo for
#              autopkgtest.
#   nocheck    the binary package as DEB_BUILD_OPTIONS=nocheck and the nocheck profile ask:
#              without the tests.
#   binnmu     a binNMU, as Debian's release team rebuilds a package: dch --bin-nmu, then
#              dpkg-buildpackage -us -uc -b, with the tests.
# Usage: build_package.sh SOURCE-TREE OUTPUT [nocheck|binnmu]
set -euo pipefail
source_tree=$1
output=$2
mode=${3:-}

rm -rf "$output"
mkdir -p "$output"
mkdir -m 700 "$output/source"
tarball=$(bash "$source_tree/scripts/make-tarball.sh" --debian "$output/source" | tail -n 1)
tar -C "$output/source" -xzf "$tarball"
tree=$(ls -d "$output"/source/plimo-*/)
# The packaging as it stands in the tree (the files git does not ignore, outside git all of it).
if git -C "$source_tree" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source_tree" ls-files -z --cached --others --exclude-standard -- debian \
        | (cd "$source_tree" && xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) \
        | tar -C "$source_tree" --null -T - -cf - | tar -C "$tree" -xf -
else
    tar -C "$source_tree" -cf - debian | tar -C "$tree" -xf -
fi

# One build, on as many cores as the test machine lends a build here, and no debug-symbol package.
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
options="parallel=$jobs noautodbgsym"
arguments=(-us -uc)
case "$mode" in
    "") ;;
    nocheck)
        options="$options nocheck"
        arguments+=(-b -Pnocheck)
        ;;
    binnmu)
        (cd "$tree" && DEBEMAIL=release-team@plimo.org DEBFULLNAME="The release team" \
             dch --bin-nmu "Rebuild to see that a binNMU builds." >/dev/null 2>&1) \
            || { echo "FAIL: dch --bin-nmu failed" >&2; exit 1; }
        arguments+=(-b)
        ;;
    *)
        echo "build_package.sh: unknown mode $mode" >&2
        exit 2
        ;;
esac
cd "$tree"
if ! DEB_BUILD_OPTIONS="$options" dpkg-buildpackage "${arguments[@]}" >"$output/build.log" 2>&1; then
    echo "FAIL: dpkg-buildpackage ${arguments[*]} failed; its log:" >&2
    cat "$output/build.log" >&2
    exit 1
fi
if [ -z "$mode" ]; then
    mkdir "$output/clean"
    dpkg-source -x "$(ls "$output"/source/plimo_*.dsc)" "$output/clean/plimo" >/dev/null
fi
ls "$output"/source/plimo_*.deb
