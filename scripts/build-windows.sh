#!/usr/bin/env bash
# Cross-compiles the 64-bit Windows editor on a Debian 12 machine with MinGW-w64:
# installs what is missing (apt-get), builds the static libpng and libjpeg-turbo that
# Debian does not ship for MinGW from Debian's own sources once (kept in
# TOVI_MINGW_PREFIX, by default ~/.cache/tovi-mingw/<versions>), then builds
# "$TOVI_WINDOWS_BUILD/ToviRivi_artefacts/Release/Tovi Rivi.exe" (default build-windows/), and
# beside it the bare JUCE window the start-up benchmarks compare with,
# "$TOVI_WINDOWS_BUILD/tovi-bare-window_artefacts/Release/tovi-bare-window.exe".
# Extra arguments go to `cmake --build` (e.g. --target ToviRivi). Sourced by the other
# Windows scripts, which then find TOVI_WINDOWS_BUILD and TOVI_WINDOWS_EXE set.
set -euo pipefail

TOVI_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TOVI_WINDOWS_BUILD="${TOVI_WINDOWS_BUILD:-$TOVI_ROOT/build-windows}"
TOVI_WINDOWS_EXE="$TOVI_WINDOWS_BUILD/ToviRivi_artefacts/Release/Tovi Rivi.exe"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$TOVI_ROOT}"

TOVI_WINDOWS_PACKAGES=(
    cmake ninja-build pkg-config ccache dpkg-dev juce-modules-source
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev
    nsis wine wine64 xvfb xauth xdotool imagemagick python3 python3-xlib fonts-dejavu-core
)

tovi_sudo() { if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi; }

# Another apt-get (the lead's build, an unattended upgrade) may hold the lock: wait for it.
tovi_apt_get() { DEBIAN_FRONTEND=noninteractive tovi_sudo apt-get -o DPkg::Lock::Timeout=600 "$@"; }

tovi_windows_install_packages() {
    local missing=()
    for package in "${TOVI_WINDOWS_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        tovi_apt_get update -qq
        tovi_apt_get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# Debian's source packages: the same archive as the binaries, as deb-src.
tovi_enable_sources() {
    local list=/etc/apt/sources.list.d/tovi-deb-src.sources
    [ -f "$list" ] && return 0
    echo "Adding $list (Debian's source packages)"
    tovi_sudo tee "$list" >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    tovi_apt_get update -qq
}

# Unpacks Debian's source of a package into the current folder: the newest version, or the
# one of bookworm itself when an update's source is not on the mirror.
tovi_fetch_source() {
    local package="$1"
    apt-get source -qq "$package" >/dev/null 2>&1 || apt-get source -qq "$package/bookworm" >/dev/null
}

tovi_build_image_libraries() {
    local prefix="$1" work
    work="$(mktemp -d /tmp/tovi-mingw-src.XXXXXX)"
    echo "Building static libpng and libjpeg-turbo for MinGW into $prefix"
    tovi_enable_sources
    (
        cd "$work"
        tovi_fetch_source libpng1.6
        tovi_fetch_source libjpeg-turbo
        local common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$TOVI_ROOT/cmake/mingw-w64-x86_64.cmake"
                      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_C_COMPILER_LAUNCHER=ccache)
        TOVI_MINGW_PREFIX="$prefix" cmake -S libpng1.6-*/ -B png-build "${common[@]}" \
            -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF >/dev/null
        cmake --build png-build --parallel 2 >/dev/null
        cmake --install png-build >/dev/null
        TOVI_MINGW_PREFIX="$prefix" cmake -S libjpeg-turbo-*/ -B jpeg-build "${common[@]}" \
            -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF >/dev/null
        cmake --build jpeg-build --parallel 2 >/dev/null
        cmake --install jpeg-build >/dev/null
        # JUCE's loader reads the library's internal header, and declares `boolean` inside its
        # own namespace as the library does on Windows, even when windows.h declared it first.
        cp libjpeg-turbo-*/jpegint.h "$prefix/include/"
        sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1  /* boolean is declared in the includer'"'"'s namespace too */|' \
            "$prefix/include/jconfig.h"
        grep -q '^#if 1  /\* boolean' "$prefix/include/jconfig.h"
    )
    rm -rf "$work"
    touch "$prefix/.complete"
}

tovi_windows_configure_and_build() {
    cmake -S "$TOVI_ROOT" -B "$TOVI_WINDOWS_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$TOVI_ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DTOVI_MINGW_PREFIX="$TOVI_MINGW_PREFIX" >/dev/null
    cmake --build "$TOVI_WINDOWS_BUILD" --parallel "${TOVI_BUILD_JOBS:-2}" "$@"
}

tovi_windows_install_packages
# A new compiler or a change of the recipe above builds them again in a folder of its own.
TOVI_MINGW_PREFIX="${TOVI_MINGW_PREFIX:-$HOME/.cache/tovi-mingw/gcc-$(x86_64-w64-mingw32-gcc-posix -dumpversion)-r1}"
export TOVI_MINGW_PREFIX
[ -f "$TOVI_MINGW_PREFIX/.complete" ] || tovi_build_image_libraries "$TOVI_MINGW_PREFIX"
tovi_windows_configure_and_build "$@"
