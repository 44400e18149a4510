#!/usr/bin/env bash
# Builds the editor and its Debian package, build/tovi-rivi_<version>_<arch>.deb, and
# prints the package's path. The package holds the editor (/usr/bin/tovi-rivi), its
# desktop entry, icons and AppStream metadata; its runtime dependencies come from
# dpkg-shlibdeps. Install it with `sudo apt install ./build/tovi-rivi_*.deb`.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh" --target ToviRivi

cd "$TOVI_BUILD"
rm -f tovi-rivi_*.deb
cpack -G DEB -C RelWithDebInfo >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
package=$(ls "$TOVI_BUILD"/tovi-rivi_*.deb)
echo "$package"
