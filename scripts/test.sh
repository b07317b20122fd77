#!/usr/bin/env bash
# The whole test suite: makes sure the packages are there, checks the formatting and runs the
# static analysis, builds in Release, runs every test
# through CTest, then the concurrency tests under ThreadSanitizer, the unit and host tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a fuzzing pass over the state and preset
# readers. Exits non-zero when anything fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORN_BUILD_DIR:-$root/build}"

# Each stage's wall time, so that a slow CI machine shows where its budget goes.
stage_start=$SECONDS
stage() {
    echo "test: $1 ($((SECONDS - stage_start)) s since the start)"
}
trap 'stage "end, exit $?"' EXIT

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
