#!/usr/bin/env bash
# Builds the editor's packages and prints their paths, one a line:
#   deb      build/tovi-rivi_<version>_<arch>.deb, the Debian package. It holds the editor
#            (/usr/bin/tovi-rivi) and its command line (/usr/bin/tovi-rivi-cli), their
#            manual pages, the desktop entry, icons and AppStream metadata; its
#            runtime dependencies come from dpkg-shlibdeps. Install it with
#            `sudo apt install ./build/tovi-rivi_*.deb`.
#   rpm      build/tovi-rivi-<version>-<release>.<arch>.rpm, the RPM for Fedora and openSUSE,
#            made by rpmbuild from the same install rules: the same files under /usr, owning
#            none of the system's folders; rpmbuild finds the libraries the binaries link
#            and the X11 ones opened at run time are required by soname. Install it with
#            `sudo dnf install ./build/tovi-rivi-*.rpm` or `sudo zypper install ./build/tovi-rivi-*.rpm`.
#   windows  build-windows/ToviRivi-<version>-setup.exe, the Windows installer (NSIS),
#            cross-built by scripts/build-windows.sh, with tovi-rivi-cli.exe beside the
#            editor. Run it on Windows, or `wine` it.
# With no argument, all three (the .deb first, then the .rpm).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
what="${1:-all}"
case "$what" in deb|rpm|windows|all) ;; *) echo "usage: $0 [deb|rpm|windows|all]" >&2; exit 2 ;; esac

if [ "$what" != windows ]; then
    (
        source "$here/setup.sh" --target ToviRivi tovi-rivi-cli >&2
        cd "$TOVI_BUILD"
        if [ "$what" != rpm ]; then
            rm -f tovi-rivi_*.deb
            cpack -G DEB -C RelWithDebInfo >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
            ls "$TOVI_BUILD"/tovi-rivi_*.deb
        fi
        if [ "$what" != deb ]; then
            rm -f tovi-rivi-*.rpm
            cpack -G RPM -C RelWithDebInfo >cpack-rpm.log 2>&1 || { cat cpack-rpm.log >&2; exit 1; }
            ls "$TOVI_BUILD"/tovi-rivi-*.rpm
        fi
    )
fi

if [ "$what" = windows ] || [ "$what" = all ]; then
    (
        source "$here/build-windows.sh" --target windows-installer >&2
        ls "$TOVI_WINDOWS_BUILD"/ToviRivi-*-setup.exe
    )
fi
