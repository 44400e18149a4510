#!/usr/bin/env bash
# The Windows editor end to end under Wine: builds the .exe and its installer
# (scripts/build-windows.sh), then runs the scenarios of tests/e2e/e2e_windows.py in order
# against one Wine prefix (build-windows/wine-prefix): install, command_line, read_all, timings_edit,
# ports_held, release, blocked_send, two_keyboards, whole_upgrade, high_dpi, close_fast, uninstall. TOVI_WINE_SCENARIOS names a subset
# (after install, which a fresh prefix needs), e.g. "whole_upgrade whole_upgrade" for a loop. Each scenario has a hard time-out, the prefix's
# processes are ended after each and at the end, and the time of every step is printed.
# The update-server stand-in is the Linux one from the native build (TOVI_BUILD, built here
# if missing). scripts/test.sh runs this on whole runs; TOVI_WINDOWS=0 skips it there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
started=$SECONDS
source "$here/build-windows.sh" --target windows-installer
built=$SECONDS

TOVI_BUILD="${TOVI_BUILD:-$TOVI_ROOT/build}"
server="$TOVI_BUILD/tools/update-server/tovi-update-server"
[ -x "$server" ] || cmake --build "$TOVI_BUILD" --target tovi-update-server
installer="$(ls "$TOVI_WINDOWS_BUILD"/ToviRivi-*-setup.exe)"
prefix="$TOVI_WINDOWS_BUILD/wine-prefix"
artifacts="$TOVI_WINDOWS_BUILD/e2e-artifacts"
rm -rf "$artifacts"
export WINEPREFIX="$prefix"
trap 'wineserver -k 2>/dev/null || true' EXIT

echo "Windows build: $((built - started)) s; $(stat -c %s "$TOVI_WINDOWS_EXE") bytes .exe, $(stat -c %s "$installer") bytes installer"
status=0
declare -A limits=([install]=240 [command_line]=120 [read_all]=150 [timings_edit]=150 [ports_held]=150 [release]=150 [blocked_send]=150 [two_keyboards]=180
                   [whole_upgrade]=400 [high_dpi]=150 [close_fast]=150 [uninstall]=150)
steps="install command_line read_all timings_edit ports_held release blocked_send two_keyboards whole_upgrade high_dpi close_fast uninstall"
[ -n "${TOVI_WINE_SCENARIOS:-}" ] && steps="install $TOVI_WINE_SCENARIOS"
passed=0
failed=0
for scenario in $steps; do
    limit="${limits[$scenario]:?unknown Wine scenario $scenario}"
    begun=$SECONDS
    if timeout --kill-after=15 "$limit" /usr/bin/python3 "$TOVI_ROOT/tests/e2e/e2e_windows.py" "$scenario" \
            --installer "$installer" --prefix "$prefix" --server "$server" --artifacts "$artifacts"; then
        echo "ok   wine.$scenario ($((SECONDS - begun)) s)"
        passed=$((passed + 1))
    else
        echo "FAIL wine.$scenario ($((SECONDS - begun)) s; limit $limit s; screenshots and logs in $artifacts/$scenario)"
        status=1
        failed=$((failed + 1))
        wineserver -k 2>/dev/null || true
        [ "$scenario" = install ] && break
    fi
done
echo "Windows under Wine: $passed passed, $failed failed; $((SECONDS - started)) s in all ($((SECONDS - built)) s of scenarios)"
exit $status
