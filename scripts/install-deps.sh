#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quarnel
# need. Packages already present are left alone.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
    qt6-serialport-dev qt6-multimedia-dev
    qt6-svg-dev                # renders the icon's fixed sizes at build time
    libzip-dev qt6-translations-l10n
    libsqlite3-dev zlib1g-dev  # SQLite time limits; zlib for tests and the benchmark floor
    clang lld libclang-rt-14-dev  # the compiler and linker, sanitizer runtime
    xvfb xauth                 # to see the program in a virtual display
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    SUDO=""
    if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
