#!/usr/bin/env bash
# Builds the editor and runs every test (unit, component and end-to-end) under Xvfb, then
# the sanitizer runs (scripts/sanitize.sh) and a short fuzzing run of the reply path
# (scripts/fuzz.sh). TOVI_SANITIZERS=0 skips those two. Whole runs also build the Windows
# editor and its installer and test them under Wine (scripts/test-windows.sh; TOVI_WINDOWS=0
# skips it).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
[ $# -gt 0 ] || "$TOVI_ROOT/tests/package/test_package.sh"   # whole runs only: builds and checks the .deb and the .rpm

status=0
(
    cd "$TOVI_BUILD"
    # -noreset: the server keeps the window-manager atoms the tests intern between two test
    # processes; a reset when the last one closes wiped them, and a window made then failed.
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure --parallel "$(nproc)" "$@"
    else
        ctest --output-on-failure --parallel "$(nproc)" "$@"
    fi
) || status=1

# Whole runs only: the Windows build, its installer and the editor under Wine.
if [ $# -eq 0 ] && [ "${TOVI_WINDOWS:-1}" != 0 ]; then
    bash "$TOVI_ROOT/scripts/test-windows.sh" || status=1
fi

if [ "${TOVI_SANITIZERS:-1}" != 0 ]; then
    bash "$TOVI_ROOT/scripts/sanitize.sh" || status=1
    bash "$TOVI_ROOT/scripts/fuzz.sh" || status=1
fi
exit $status
