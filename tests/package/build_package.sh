#!/usr/bin/env bash
# Builds the Debian package from a copy of the source tree, as a user would with
# dpkg-buildpackage -us -uc -b, into OUTPUT (which it empties first): dpkg-buildpackage writes its
# results beside the source folder, so the copy lies in OUTPUT/source/plimo and the package, its
# .changes and .buildinfo in OUTPUT/source; its log is OUTPUT/build.log. A second copy, left
# unbuilt, lies in OUTPUT/clean/plimo, for autopkgtest. With nocheck, builds as Debian's
# DEB_BUILD_OPTIONS=nocheck and the nocheck profile ask: without the tests.
# Usage: build_package.sh SOURCE-TREE OUTPUT [nocheck]
set -euo pipefail
source_tree=$1
output=$2
nocheck=${3:-}

rm -rf "$output"
mkdir -p "$output/source/plimo" "$output/clean/plimo"
# The tracked and untracked files that git does not ignore: the source without any build folder.
if git -C "$source_tree" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source_tree" ls-files -z --cached --others --exclude-standard \
        | (cd "$source_tree" && xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) \
        | tar -C "$source_tree" --null -T - -cf "$output/source.tar"
else
    tar -C "$source_tree" --exclude=./build -cf "$output/source.tar" .
fi
tar -C "$output/source/plimo" -xf "$output/source.tar"
tar -C "$output/clean/plimo" -xf "$output/source.tar"
rm "$output/source.tar"

# One build, on as many cores as the test machine lends a build here, and no debug-symbol package.
jobs=$(nproc)
[ "$jobs" -gt 6 ] && jobs=6
options="parallel=$jobs noautodbgsym"
profiles=()
if [ "$nocheck" = nocheck ]; then
    options="$options nocheck"
    profiles=(-Pnocheck)
fi
cd "$output/source/plimo"
if ! DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -us -uc -b "${profiles[@]}" >"$output/build.log" 2>&1; then
    echo "FAIL: dpkg-buildpackage failed; its log:" >&2
    cat "$output/build.log" >&2
    exit 1
fi
ls "$output"/source/plimo_*.deb
