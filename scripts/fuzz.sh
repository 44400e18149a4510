#!/usr/bin/env bash
# Builds the reply-path fuzz target with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz, and runs it. Any crash, leak or report fails.
#   scripts/fuzz.sh                     a bounded run of about a minute
#   scripts/fuzz.sh -runs=10000000      any libFuzzer options instead
set -euo pipefail
options=("$@")
[ ${#options[@]} -eq 0 ] && options=(-max_total_time=60)
set --
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

dir="$TOVI_ROOT/build-fuzz"
started=$SECONDS
CC=clang CXX=clang++ cmake -S "$TOVI_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOVI_SANITIZE=address,undefined,fuzzer-no-link -DTOVI_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$dir" --parallel "$(nproc)" --target tovi_reply_fuzzer
echo "== fuzz: built in $((SECONDS - started)) s"

corpus="$dir/corpus"
mkdir -p "$corpus"
fuzzer=("$dir/tests/fuzz/tovi_reply_fuzzer" -max_len=512 -print_final_stats=1 "${options[@]}" "$corpus")
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "${fuzzer[@]}"
else
    "${fuzzer[@]}"
fi
echo "== fuzz: $((SECONDS - started)) s in all"
