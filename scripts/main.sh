#!/usr/bin/env bash
# The main job on a fresh Debian 12 machine (as root): packages, Release build, the plug-ins and
# vorn-render installed (vorn-render on the PATH), the installed LV2 read by lilv, and the demo loop
# rendered with vorn-render. Prints a short account of each step; the packages' and the build's
# full output go to logs in build/logs, and the end of a log is shown when its step fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
logs="$build/logs"
mkdir -p "$logs"

# Runs a step with its output in a log; on failure shows the log's end and stops.
quietly() {
    local log="$1"
    shift
    if ! "$@" >"$log" 2>&1; then
        echo "FAILED: $* (the end of $log follows)" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
}

quietly "$logs/packages.log" "$root/scripts/setup-debian.sh"
echo "Packages:    $(tail -n 1 "$logs/packages.log" | sed 's/^setup: //')"

quietly "$logs/build.log" "$root/scripts/build.sh" "$build"
warnings="$(grep -c 'warning:' "$logs/build.log" || true)"
echo "Build:       Release in $build, $warnings compiler warnings (log: $logs/build.log)"
grep 'warning:' "$logs/build.log" | sed 's/^/             /' || true

"$root/scripts/install-plugins.sh" "$build"

# One line from lilv: the installed bundle found and read, with the plug-in's name and latency port.
LV2_PATH="$HOME/.lv2" lv2info urn:quorvendelle:vorn | awk '
    NR == 1 { uri = $1 }
    /^\tName:/ { sub(/^\tName: */, ""); name = $0 }
    /^\tHas latency:/ { sub(/^\tHas latency: */, ""); latency = $0 }
    /^\tBinary:/ { sub(/^\tBinary: *file:\/\//, ""); binary = $0 }
    /^\tPort [0-9]+:/ { ports++ }
    END {
        if (name == "") { print "LV2 (lilv):  the installed bundle was not found"; exit 1 }
        printf "LV2 (lilv):  %s \"%s\", %d ports, latency %s, %s\n", uri, name, ports, latency, binary
    }'

echo "On the PATH: $(command -v vorn-render || echo "vorn-render is not (see above)")"
echo
echo "The demo loop rendered with vorn-render:"
"$root/scripts/render-demo.sh" "$build"
