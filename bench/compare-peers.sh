#!/usr/bin/env bash
# Times the built LV2 at x1, at x4 in both phases and at x16 in linear phase, in every mode,
# against Debian's peers: LSP's stereo limiter with full x4 and x8 oversampling (lsp-plugins-lv2)
# and x42's digital peak limiter with true peak on (x42-plugins), in one run, through the same lilv
# host and on the same material, and prints a markdown table with the median time of each and its
# ratio to LSP's limiter at x4.
# Usage: bench/compare-peers.sh [build-folder]   (build it first with scripts/build.sh)
# On a shared machine pin it to free cores, e.g. taskset -c 2-7 bench/compare-peers.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"

for peer in x42-plugins lsp-plugins-lv2; do
    if ! dpkg-query -W -f='${Status}' "$peer" 2>/dev/null | grep -q "install ok installed"; then
        echo "compare-peers: $peer is not installed; run scripts/setup-debian.sh as root" >&2
        exit 1
    fi
done

timing="$build/bench/VornLv2Timing"
bundle="$build/Vorn_artefacts/Release/LV2/Vorn.lv2"
for needed in "$timing" "$bundle"; do
    if [ ! -e "$needed" ]; then
        echo "compare-peers: $needed is missing; build with scripts/build.sh $build" >&2
        exit 1
    fi
done

echo "$(nproc --all) cores (this run may use $(nproc)), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$timing" "$bundle"
