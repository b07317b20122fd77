#!/usr/bin/env bash
# Configures and builds everything in the given build folder (default: build) with Ninja.
# Usage: scripts/build.sh [build-folder] [extra cmake arguments...]
# VORN_TARGET="name ..." builds those targets alone; VORN_JOBS limits the parallel jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true

if command -v ccache >/dev/null; then
    # juce_core uses __TIME__: without sloppiness a fresh build folder never hits the cache; and
    # a file compiled with a precompiled header is only cached when the macros it was built with
    # are not checked again.
    export CCACHE_BASEDIR="$root"
    export CCACHE_SLOPPINESS="time_macros,pch_defines"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build" --parallel "${VORN_JOBS:-$(nproc)}" ${VORN_TARGET:+--target $VORN_TARGET}
