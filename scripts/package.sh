#!/usr/bin/env bash
# Builds the editor's packages and prints their paths, one a line:
#   deb      build/tovi-rivi_<version>_<arch>.deb, the Debian package. It holds the editor
#            (/usr/bin/tovi-rivi) and its command line (/usr/bin/tovi-rivi-cli), their
#            manual pages, the desktop entry, icons and AppStream metadata; its
#            runtime dependencies come from dpkg-shlibdeps. Install it with
#            `sudo apt install ./build/tovi-rivi_*.deb`.
#   windows  build-windows/ToviRivi-<version>-setup.exe, the Windows installer (NSIS),
#            cross-built by scripts/build-windows.sh, with tovi-rivi-cli.exe beside the
#            editor. Run it on Windows, or `wine` it.
# With no argument, both (the .deb first).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
what="${1:-all}"
case "$what" in deb|windows|all) ;; *) echo "usage: $0 [deb|windows|all]" >&2; exit 2 ;; esac

if [ "$what" != windows ]; then
    (
        source "$here/setup.sh" --target ToviRivi tovi-rivi-cli >&2
        cd "$TOVI_BUILD"
        rm -f tovi-rivi_*.deb
        cpack -G DEB -C RelWithDebInfo >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
        ls "$TOVI_BUILD"/tovi-rivi_*.deb
    )
fi

if [ "$what" != deb ]; then
    (
        source "$here/build-windows.sh" --target windows-installer >&2
        ls "$TOVI_WINDOWS_BUILD"/ToviRivi-*-setup.exe
    )
fi
