#!/usr/bin/env bash
# Installs whatever the build and the tests need on a Debian 12 machine, then builds.
# Sourced by run.sh and test.sh; safe to run again (it installs only what is missing).
set -euo pipefail

TOVI_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TOVI_BUILD="${TOVI_BUILD:-$TOVI_ROOT/build}"
# Compiled objects are shared between checkouts in different folders.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# Paths inside the checkout are hashed relative to it, so a clone in another folder hits too.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$TOVI_ROOT}"

TOVI_PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source
    libgtest-dev libgmock-dev libcpp-httplib-dev
    libasound2-dev libfreetype-dev libpng-dev zlib1g-dev libjpeg-dev libfontconfig1-dev libcurl4-openssl-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxrender-dev libxcomposite-dev
    xvfb xauth x11-utils xdotool imagemagick python3 python3-xlib fonts-dejavu-core fonts-liberation
    dpkg-dev file lintian desktop-file-utils appstream rpm rpmlint cpio
    locales clang libclang-rt-14-dev
    ansible-core
)

tovi_install_packages() {
    local missing=()
    for package in "${TOVI_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        # Another apt-get (a Windows build beside this one, an unattended upgrade) may hold
        # the lock: wait for it rather than fail.
        $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# The tests run the editor in a locale with a decimal comma as well as in C.
tovi_generate_locales() {
    if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
    fi
}

tovi_build() {
    cmake -S "$TOVI_ROOT" -B "$TOVI_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$TOVI_BUILD" --parallel "$(nproc)" "$@"
}

tovi_install_packages
tovi_generate_locales
tovi_build "$@"
