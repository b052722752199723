#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (Core, Gui, Widgets, the Windows platform plugin and style) from
# Debian's own qt6-base source package, with Debian's MinGW-w64 and the machine's Qt as the host
# tools, and prints the folder it is installed in.
#
# The source comes from the Debian archive the machine's apt already uses, through a private apt
# state (the machine's sources and lists stay as they are); apt checks the source index against
# the archive's signed Release file and dpkg-source the package's files against the index's
# checksums. The result is kept outside the source tree, in ${PLIMO_CACHE:-~/.cache/plimo}, under
# a key made of the source version and the configure line, so a second run takes seconds. A lock
# lets two runs start at once: the second waits for the first and then reuses its build.
#
# PLIMO_JOBS sets the build's parallelism (default: the number of processors).
set -euo pipefail

# All in a function, read whole before it runs: a run outlives edits of this file.
log() { echo "build-qt: $*" >&2; }

main() {
    local here toolchain cache jobs version configure key prefix work
    here=$(cd "$(dirname "$0")" && pwd)
    toolchain=$here/mingw-w64.cmake
    cache=${PLIMO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/plimo}/windows-qt
    jobs=${PLIMO_JOBS:-$(nproc)}

    # The same Qt as the host tools: the version of the machine's qt6-base-dev.
    version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)

    # The one configure line. Everything the game does not use is left out; two switches are
    # needed for MinGW: no tablet events (Debian's source has no wintab, MinGW no wintab.h), and
    # without Direct2D no DirectWrite 3 either (qwindows.dll does not link otherwise).
    configure=(-release -shared -opensource -confirm-license -nomake examples -nomake tests
        -xplatform win32-g++ -qt-host-path /usr
        -no-opengl -no-dbus -no-icu -no-openssl -no-freetype -no-fontconfig -no-feature-vulkan
        -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-doubleconversion
        -no-feature-network -no-feature-sql -no-feature-testlib -no-feature-printsupport
        -no-feature-concurrent -no-feature-xml -no-feature-tabletevent
        -no-feature-direct2d -no-feature-directwrite3)
    # What the folder holds besides the build: Qt's licence texts and where its source is from.
    contents="licences"
    key=$version-$( { printf '%s\n' "${configure[@]}" "$contents"; cat "$toolchain"; } | sha256sum | cut -c1-12)
    prefix=$cache/$key

    mkdir -p "$cache"
    exec 9>"$cache/lock"
    flock -n 9 || { log "waiting for another run to finish with $cache"; flock 9; }
    if [ -f "$prefix/done" ]; then
        echo "$prefix"
        exit 0
    fi

    work=$cache/work-$key
    rm -rf "$work" "$prefix"
    mkdir -p "$work/apt/sources.list.d" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"

    # deb-src lines for the Debian archives the machine's apt reads binary packages from, checked
    # with Debian's archive key.
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' 'Origin: Debian' | sort -u |
        while read -r uri release component; do
            echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $release $component"
        done >"$work/apt/sources.list.d/source.list"
    [ -s "$work/apt/sources.list.d/source.list" ] || { log "no Debian archive in the machine's apt sources"; exit 1; }
    apt_private=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/apt/sources.list.d"
        -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" -o APT::Sandbox::User=root)
    log "fetching qt6-base $version's source"
    apt-get "${apt_private[@]}" -qq update || { log "the Debian archive's source index could not be fetched"; exit 1; }
    (cd "$work/src" && apt-get "${apt_private[@]}" -qq source --download-only "qt6-base=$version") ||
        { log "the Debian archive does not serve qt6-base $version (the machine's Qt) as source"; exit 1; }
    # apt has checked the .dsc and the tarballs against the signed source index; dpkg-source checks
    # the tarballs against the .dsc's checksums once more, unpacks them and applies Debian's patches.
    (cd "$work/src" && dpkg-source -x ./*.dsc qtbase >"$work/dpkg-source.log" 2>&1) ||
        { cat "$work/dpkg-source.log" >&2; exit 1; }

    log "configuring and building Qt for Windows with $jobs jobs (about 10 minutes on 2 cores)"
    mkdir -p "$work/build"
    cd "$work/build"
    "$work/src/qtbase/configure" -prefix "$prefix" "${configure[@]}" -- -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$work/configure.log" 2>&1 ||
        { tail -50 "$work/configure.log" >&2; exit 1; }
    cmake --build . --parallel "$jobs" >"$work/build.log" 2>&1 || { grep -B5 -A20 -m3 'FAILED\|error:' "$work/build.log" >&2; exit 1; }
    cmake --install . --strip >"$work/install.log" 2>&1 || { tail -50 "$work/install.log" >&2; exit 1; }
    printf '%s\n' "qt6-base $version" "${configure[@]}" >"$prefix/configure-line.txt"
    # Qt's licences go with its DLLs wherever the game is given out: its own licence texts, Debian's
    # copyright file for the source, and which source package it was built from.
    mkdir -p "$prefix/licenses"
    cp "$work/src/qtbase/LICENSES/"* "$work/src/qtbase/debian/copyright" "$prefix/licenses/"
    printf '%s\n' "These DLLs of Qt were built from Debian's source package qt6-base $version" \
        "(apt-get source qt6-base=$version), unchanged but for Debian's patches, with this configure line:" \
        "${configure[*]}" >"$prefix/licenses/SOURCE.txt"
    touch "$prefix/done"
    cd "$cache"
    rm -rf "$work"
    echo "$prefix"
}

main "$@"
