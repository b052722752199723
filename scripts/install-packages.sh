#!/usr/bin/env bash
# Installs the Debian packages that the game needs ("game") or that its tests need as well
# ("tests"), skipping those already installed. Runs apt-get as root, or through sudo.
set -euo pipefail

game_packages=(g++ cmake make qt6-base-dev qt6-qpa-plugins qt6-wayland fonts-dejavu-core gettext po4a libxxhash-dev)
test_packages=(googletest libgtest-dev xvfb xauth xdotool x11-utils imagemagick python3-xlib
               dbus at-spi2-core python3-pyatspi desktop-file-utils inotify-tools clang libclang-rt-14-dev
               build-essential debhelper dpkg-dev lintian appstream appstream-compose autopkgtest weston valgrind
               orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng openbox
               devscripts libgtk-3-bin python3-gi
               # the Windows build: Qt from its source, MinGW-w64, Wine, the ZIP and the installer
               qt6-base-dev-tools ninja-build perl xz-utils g++-mingw-w64-x86-64-posix wine wine64 nsis zip unzip)

case "${1:-}" in
    game) wanted=("${game_packages[@]}") ;;
    tests) wanted=("${game_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: $0 game|tests" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    if [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
