#!/usr/bin/env bash
# Runs the Standalone build on a virtual X display of its own: it must start and show its window,
# which is photographed at 1, 0.75 and 2 times the design size and checked each time; then the
# program and the display are stopped by their process ids.
# Usage: standalone-under-xvfb.sh <Standalone program> <VornScreenshotCheck> <folder for the screenshots>
set -euo pipefail
app="$1"
check="$2"
shots="$3"
mkdir -p "$shots"

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display number of our own, away from :0 (which headless programs fall back to) and from whatever
# else runs Xvfb here; a number taken by someone else makes Xvfb exit, and another is tried. The
# screen is big enough for the window at twice the design size.
for _ in $(seq 20); do
    number=$((100 + RANDOM % 800))
    [ -e "/tmp/.X${number}-lock" ] && continue
    Xvfb ":$number" -screen 0 2000x1300x24 -nolisten tcp 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 50); do
        xdpyinfo -display ":$number" >/dev/null 2>&1 && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if xdpyinfo -display ":$number" >/dev/null 2>&1 && kill -0 "$xvfb_pid" 2>/dev/null; then
        export DISPLAY=":$number"
        break
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
done
[ -n "$xvfb_pid" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
echo "display $DISPLAY"

# A home of its own: the program's settings and ours land there, not in the user's.
HOME="$work" "$app" >"$work/app.log" 2>&1 &
app_pid=$!

window="$(timeout 30 xdotool search --sync --onlyvisible --pid "$app_pid" | head -n1 || true)"
if [ -z "$window" ]; then
    echo "no window appeared"
    cat "$work/app.log"
    exit 1
fi
kill -0 "$app_pid"
xdotool mousemove 1999 1299 # off the window: no hover highlights or hints in the pictures

failed=0
shoot() { # name, expected scale
    # A slow machine may need a moment more to resize and repaint: a few tries, the last one counts.
    for _ in 1 2 3 4 5; do
        sleep 1.5 # a few refresh ticks
        import -window "$window" "$shots/$1.png"
        if "$check" "$shots/$1.png" "$2" >"$work/check.log"; then
            cat "$work/check.log"
            return
        fi
    done
    cat "$work/check.log"
    failed=1
}

shoot standalone-100 1
xdotool windowmove "$window" 0 0 # room to grow on the screen
xdotool windowsize "$window" 200 150 # the editor stops at its smallest size
shoot standalone-075 0.75
xdotool windowsize "$window" 3000 3000 # and at its largest
shoot standalone-200 2

kill -0 "$app_pid" # still running after all that
echo "screenshots in $shots"
exit "$failed"
