#!/usr/bin/env bash
# Builds the editor and starts it with a simulated keyboard (firmware 1.6) plugged in,
# beside the update-server stand-in on 127.0.0.1 (firmware 1.7 on offer), so that
# "Check new firmware" works out of the box. TOVI_SIMULATED_KEYBOARD picks another
# version; set it to an empty value to use the system's MIDI ports. Setting
# TOVI_UPDATE_SERVER_URL uses that server instead of the stand-in. Appending lines to the
# file named by TOVI_SIMULATOR_CONTROL (printed below) steers the simulated keyboard
# ("unplug", "plug", ...; see sim/SimulatorControl.h). Without a display the editor runs
# under Xvfb: once the keyboard has been read, a screenshot is saved and its path
# printed; Ctrl-C stops the editor.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh" --target ToviRivi tovi-update-server

export TOVI_SIMULATED_KEYBOARD="${TOVI_SIMULATED_KEYBOARD-1.6}"
app="$TOVI_BUILD/ToviRivi_artefacts/RelWithDebInfo/Tovi Rivi"
work="$(mktemp -d /tmp/tovi-run.XXXXXX)"
export TOVI_SIMULATOR_CONTROL="${TOVI_SIMULATOR_CONTROL:-$work/simulator.control}"
touch "$TOVI_SIMULATOR_CONTROL"

server_pid=""
if [ -z "${TOVI_UPDATE_SERVER_URL:-}" ]; then
    "$TOVI_BUILD/tools/update-server/tovi-update-server" --port-file "$work/update-server.port" \
        --log "$work/update-server.log" >"$work/update-server.out" 2>&1 &
    server_pid=$!
    for _ in $(seq 1 50); do
        [ -s "$work/update-server.port" ] && break
        sleep 0.1
    done
    export TOVI_UPDATE_SERVER_URL="http://127.0.0.1:$(cat "$work/update-server.port")/"
    echo "Update server stand-in: $TOVI_UPDATE_SERVER_URL (requests in $work/update-server.log)"
fi
echo "Simulated keyboard control: $TOVI_SIMULATOR_CONTROL"

if [ -n "${DISPLAY:-}" ]; then
    trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT INT TERM
    "$app"
    exit 0
fi

display=":$(( 90 + RANDOM % 100 ))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$app_pid" "$xvfb_pid" $server_pid 2>/dev/null || true' EXIT INT TERM
sleep 1

export DISPLAY="$display"
export TOVI_SIMULATOR_LOG="${TOVI_SIMULATOR_LOG:-$work/simulator.log}"
"$app" &
app_pid=$!
echo "Tovi Rivi is running on display $display (simulated keyboard ${TOVI_SIMULATED_KEYBOARD:-none})."

# The keyboard has been read once every read request has had its reply.
if [ -n "$TOVI_SIMULATED_KEYBOARD" ]; then
    for _ in $(seq 1 60); do
        replies=$(grep -c '^< F0 00 20 63 0F 00 47' "$TOVI_SIMULATOR_LOG" 2>/dev/null || true)
        [ "${replies:-0}" -ge 42 ] && ! grep -q '^> F0 00 20 63 0F 00 07' <(tail -n 1 "$TOVI_SIMULATOR_LOG") && break
        sleep 0.5
    done
fi
sleep 1
shot="$work/tovi-rivi.png"
window=$(xdotool search --name "^Tovi Rivi V" 2>/dev/null | head -n 1 || true)
import -display "$display" -window "${window:-root}" "$shot" 2>/dev/null || import -display "$display" -window root "$shot"
echo "Screenshot: $shot"
echo "Press Ctrl-C to stop."
wait "$app_pid"
