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

# -displayfd picks a free display number and writes it back: safe with tests running in parallel.
fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r display <"$fifo"
DISPLAY=":$display" "$@"
