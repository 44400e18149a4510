#!/usr/bin/env bash
# Builds the editor and runs every test (unit, component and end-to-end) under Xvfb.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
[ $# -gt 0 ] || "$TOVI_ROOT/tests/package/test_package.sh"   # whole runs only: builds and checks the .deb

cd "$TOVI_BUILD"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$(nproc)" "$@"
fi
exec ctest --output-on-failure --parallel "$(nproc)" "$@"
