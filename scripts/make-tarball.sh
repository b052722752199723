#!/usr/bin/env bash
# Makes the release's source tarball, plimo-VERSION.tar.gz, from the source tree this script lies
# in, into FOLDER (default: the folder above the tree): the files git tracks or would track (so
# uncommitted work is in it, build folders and other ignored files are not), under one top folder
# plimo-VERSION/, without debian/ (Debian's packaging is a revision of its own on top of this
# tarball, so a new Debian revision needs no new tarball). The same tree always makes the same
# bytes: the files in name order, owned by root, 0644 or 0755 by their executable bit, all with
# the time of the newest commit (or, outside git, of the newest file), compressed without a name
# or time. With --debian, also writes it as Debian's plimo_VERSION.orig.tar.gz beside it.
# Prints the tarball's path (and the orig's).
# Usage: make-tarball.sh [--debian] [FOLDER]
set -euo pipefail
debian=
if [ "${1:-}" = --debian ]; then
    debian=yes
    shift
fi
tree=$(cd "$(dirname "$0")/.." && pwd)
folder=$(cd "${1:-$tree/..}" && pwd)
version=$(sed -n 's/^project(plimo VERSION \([^ ]*\) .*/\1/p' "$tree/CMakeLists.txt")
[ -n "$version" ] || { echo "make-tarball.sh: no version in $tree/CMakeLists.txt" >&2; exit 1; }

list=$(mktemp)
trap 'rm -f "$list"' EXIT
cd "$tree"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard -- . ':!:debian' \
        | while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done \
        | LC_ALL=C sort -z >"$list"
    mtime=$(git log -1 --format=%ct)
else
    find . -path ./debian -prune -o -path ./build -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z >"$list"
    mtime=$(xargs -0 -r stat -c %Y <"$list" | sort -n | tail -n 1)
fi

tarball=$folder/plimo-$version.tar.gz
LC_ALL=C tar --null -T "$list" --format=gnu --mtime="@$mtime" --owner=0 --group=0 --numeric-owner \
    --mode='u+rw,go+r,go-w,a+X' --transform="s,^,plimo-$version/," -cf - | gzip -9n >"$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball"
if [ -n "$debian" ]; then
    cp "$tarball" "$folder/plimo_$version.orig.tar.gz"
    echo "$folder/plimo_$version.orig.tar.gz"
fi
