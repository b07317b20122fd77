#!/usr/bin/env bash
# Runs a host-test command, giving the editor tests a private X server: CTest starts each test on
# its own, and only the editor tests (their names contain "Editor") need a display.
# Usage: with-xvfb.sh <command> [arguments...]
set -euo pipefail

needs_display=false
for argument in "$@"; do
    [[ "$argument" == --gtest_filter=*Editor* ]] && needs_display=true
done
if [ "$needs_display" = false ] || [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi

# A display number of our own, away from :0, to which JUCE falls back when DISPLAY is unset (so other
# tests running meanwhile would connect to ours): a number someone holds makes Xvfb exit, and
# another is tried.
log="$(mktemp)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 20); do
    number=$((100 + RANDOM % 800))
    [ -e "/tmp/.X${number}-lock" ] && continue
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp 2>"$log" &
    server=$!
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X${number}" ] && break
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$server" 2>/dev/null && [ -e "/tmp/.X11-unix/X${number}" ]; then
        DISPLAY=":$number" "$@"
        exit $?
    fi
    server=""
done
echo "with-xvfb.sh: no display could be started" >&2
cat "$log" >&2
exit 1
