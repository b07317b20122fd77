#!/usr/bin/env bash
# Times the built LV2 at x1, in every mode, against x42's digital peak limiter with true peak on
# (Debian's x42-plugins), in one run, through the same lilv host and on the same material, and
# prints a markdown table with the median time of each and its ratio to x42's.
# Usage: bench/compare-x42.sh [build-folder]   (build it first with scripts/build.sh)
# On a shared machine pin it to free cores, e.g. taskset -c 2-7 bench/compare-x42.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"

if ! dpkg-query -W -f='${Status}' x42-plugins 2>/dev/null | grep -q "install ok installed"; then
    echo "compare-x42: x42-plugins is not installed; run scripts/setup-debian.sh as root" >&2
    exit 1
fi

timing="$build/bench/VornLv2Timing"
bundle="$build/Vorn_artefacts/Release/LV2/Vorn.lv2"
for needed in "$timing" "$bundle"; do
    if [ ! -e "$needed" ]; then
        echo "compare-x42: $needed is missing; build with scripts/build.sh $build" >&2
        exit 1
    fi
done

echo "$(nproc --all) cores (this run may use $(nproc)), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$timing" "$bundle"
