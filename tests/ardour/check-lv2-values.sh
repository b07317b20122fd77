#!/usr/bin/env bash
# Checks, in Ardour 7 without a screen, that Ardour's controls read the LV2 plug-in's parameter
# values after the plug-in is inserted and after a saved session is reopened. Needs the Debian
# packages ardour and jackd2; not part of the test run (CI has no Ardour). It passes since the
# parameters are control ports (Ardour 7.3 kept patch properties' values itself and never saved them).
# Usage: check-lv2-values.sh <built Vorn.lv2 folder>
set -euo pipefail
bundle="$(realpath "$1")"
here="$(dirname "$(realpath "$0")")"
work="$(mktemp -d)"
server="vorn-check-$$"
jack_pid=""
cleanup() {
    [ -n "$jack_pid" ] && kill "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Only the bundle on the LV2 path (lilv complains about the .vst3 beside it), a HOME of its own.
mkdir -p "$work/lv2" "$work/home"
ln -s "$bundle" "$work/lv2/Vorn.lv2"

jackd -r -n "$server" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jack_pid=$!
sleep 1

output="$(HOME="$work/home" LV2_PATH="$work/lv2:/usr/lib/lv2" JACK_DEFAULT_SERVER="$server" \
    VORN_SESSION_DIR="$work/session" timeout 120 ardour7-lua "$here/lv2-values.lua" 2>&1)" || true
grep -v '^\[' <<<"$output" | grep -v '^Butler' || true
grep -q "ARDOUR LV2 VALUES OK" <<<"$output"
