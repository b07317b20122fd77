#!/usr/bin/env bash
# The whole test suite: makes sure the packages are there, checks the formatting and runs the
# static analysis, builds in Release, runs every test
# through CTest, then the concurrency tests under ThreadSanitizer, the unit and host tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a fuzzing pass over the state and preset
# readers. Exits non-zero when anything fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORN_BUILD_DIR:-$root/build}"

# Each stage's wall time and the processor time spent so far, so that a slow CI machine shows where
# its budget goes, and a run on a busy machine still shows what a quiet one of N cores would take
# (about the processor time over N).
stage_start=$SECONDS
stage_times=$(mktemp)
stage() {
    # `times` must run in this shell, not in a subshell, to count the stages' processes.
    times > "$stage_times"
    local cpu
    cpu=$(tail -n 1 "$stage_times" | awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%d", u[1] * 60 + u[2] + s[1] * 60 + s[2] }')
    echo "test: $1 ($((SECONDS - stage_start)) s since the start, $cpu processor-s)"
}
trap 'stage "end, exit $?"; rm -f "$stage_times"' EXIT

"$root/scripts/check-includes.sh"
"$root/scripts/setup-debian.sh"

# Style and static analysis first, so that a finding fails the run before the long stages. The
# analysis needs the build folder's compile commands and the generated resource header, not a build.
stage "style and static analysis"
"$root/scripts/check-style.sh"
VORN_TARGET=VornBinaryData "$root/scripts/build.sh" "$build"
"$root/scripts/tidy.sh" "$build"

stage "Release build"
"$root/scripts/build.sh" "$build"

stage "tests"
cd "$build"
ctest --output-on-failure --parallel "${VORN_JOBS:-$(nproc)}" --timeout 1800
stage "ThreadSanitizer"
"$root/scripts/test-tsan.sh"
stage "AddressSanitizer"
"$root/scripts/test-asan.sh"

stage "fuzzing"
# Fuzzing stage: its own clang build folder, each fuzz target for VORN_FUZZ_SECONDS (default 60).
"$root/scripts/fuzz.sh"
