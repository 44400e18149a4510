#!/usr/bin/env bash
# Builds the tests with AddressSanitizer + UndefinedBehaviorSanitizer and with
# ThreadSanitizer, each in a build folder of its own, and runs under them the tests that
# exercise threads and bytes (the link, the simulator, the pages, the codecs). Any report
# fails the run. JUCE keeps its plain flags, so its objects come from ccache.
#   scripts/sanitize.sh [asan|tsan]...      (both when none is named)
set -euo pipefail
configs=("$@")
[ ${#configs[@]} -eq 0 ] && configs=(asan tsan)
set --
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# Layout-only tests and the end-to-end runs of the app gain nothing from a third run. The
# runs of the tovi-rivi-cli program (cli.*) need the program, which is not built here; its
# commands run in-process in the CliSession tests, which are.
ASAN_EXCLUDE='^e2e\.|^cli\.|Layout'
# ThreadSanitizer: the tests in which a second thread runs (the simulated ports' input
# thread, the timer thread): everything that starts a link.
TSAN_EXCLUDE="$ASAN_EXCLUDE"'|^(SysExCodec|ParamTable|CurveModel|AssignmentRecord|AssignmentCheck|MidiCatalogue|LanguageCode|FirmwareFile|GainCalibration|CommandLine)\.|^Parameters/SimFactoryMemory'

tovi_sanitized() {
    local name="$1" sanitizers="$2" exclude="$3"
    local dir="$TOVI_ROOT/build-$name"
    local started=$SECONDS
    echo "== $name: building with -fsanitize=$sanitizers in $dir"
    cmake -S "$TOVI_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVI_SANITIZE="$sanitizers" >/dev/null || return 1
    # Listing the tests at build time is no run to judge.
    ASAN_OPTIONS=detect_leaks=0 TSAN_OPTIONS=report_bugs=0 cmake --build "$dir" --parallel "$(nproc)" --target tovi_tests || return 1
    echo "== $name: running the tests"
    local result=0
    (
        cd "$dir"
        export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
        export LSAN_OPTIONS="suppressions=$TOVI_ROOT/scripts/lsan-system.supp:print_suppressions=0"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        # Libraries from the system (cpp-httplib in the update-server stand-in, curl, ALSA, X11)
        # are not instrumented: TSan cannot see their own synchronisation, so their internal
        # accesses are not judged. Every module built here is.
        export TSAN_OPTIONS="halt_on_error=0:exitcode=66:second_deadlock_stack=1:ignore_noninstrumented_modules=1"
        local ctest=(ctest --output-on-failure --parallel "$(nproc)" -E "$exclude")
        if [ -z "${DISPLAY:-}" ]; then
            xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "${ctest[@]}"
        else
            "${ctest[@]}"
        fi
    ) || result=1
    echo "== $name: $((SECONDS - started)) s, $([ $result -eq 0 ] && echo clean || echo FAILED)"
    return $result
}

status=0
for config in "${configs[@]}"; do
    case "$config" in
        asan) tovi_sanitized asan address,undefined "$ASAN_EXCLUDE" || status=1 ;;
        tsan) tovi_sanitized tsan thread "$TSAN_EXCLUDE" || status=1 ;;
        *) echo "unknown configuration: $config" >&2; status=1 ;;
    esac
done
exit $status
