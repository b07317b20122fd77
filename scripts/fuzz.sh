#!/usr/bin/env bash
# Fuzzing: builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in a build folder of their own, then runs each one on its seed corpus for VORN_FUZZ_SECONDS
# (default 60) seconds. Fails on any crash, leak, sanitizer report or input that hangs.
# Usage: scripts/fuzz.sh [build-folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${VORN_FUZZ_BUILD_DIR:-$root/build-fuzz}}"
seconds="${VORN_FUZZ_SECONDS:-60}"
seconds_per_input=10

# Each fuzz target with the folder of its seeds under tests/fuzz/corpus.
fuzzers=(StateBlobFuzzer:state-blob PresetFileFuzzer:preset-file)

# Only the engine library and the fuzz targets: no interface, plug-in formats, unit tests, benchmarks
# or tools.
CC=clang CXX=clang++ VORN_TARGET="${fuzzers[*]%%:*}" "$root/scripts/build.sh" "$build" \
    -DVORN_FUZZ=ON -DVORN_BUILD_PLUGINS=OFF -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCH=OFF

# The preset fuzzer writes files for every input: a memory file system keeps that from dominating.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

for entry in "${fuzzers[@]}"; do
    fuzzer="${entry%%:*}"
    seeds="$root/tests/fuzz/corpus/${entry#*:}"
    # New inputs the fuzzer finds stay in the build folder; the seeds in the repository stay small.
    work="$build/fuzz-runs/$fuzzer"
    mkdir -p "$work/corpus" "$work/artifacts"

    echo "fuzz: $fuzzer for ${seconds} s"
    "$build/tests/fuzz/$fuzzer" \
        -max_total_time="$seconds" \
        -timeout="$seconds_per_input" \
        -dict="$root/tests/fuzz/xml.dict" \
        -artifact_prefix="$work/artifacts/" \
        -print_final_stats=1 \
        "$work/corpus" "$seeds"
done
echo "fuzz: no crash, leak or report"
