#!/usr/bin/env bash
# The whole test suite: makes sure the packages are there, checks the formatting and runs the
# static analysis, builds in Release, runs every test
# through CTest, then the concurrency tests under ThreadSanitizer, the unit and host tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a fuzzing pass over the state and preset
# readers. Exits non-zero when anything fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORN_BUILD_DIR:-$root/build}"

"$root/scripts/check-includes.sh"
"$root/scripts/setup-debian.sh"

# Style and static analysis first, so that a finding fails the run before the long stages. The
# analysis needs the build folder's compile commands and the generated resource header, not a build.
"$root/scripts/check-style.sh"
VORN_TARGET=VornBinaryData "$root/scripts/build.sh" "$build"
"$root/scripts/tidy.sh" "$build"

"$root/scripts/build.sh" "$build"

cd "$build"
ctest --output-on-failure --parallel "${VORN_JOBS:-$(nproc)}" --timeout 1800
"$root/scripts/test-tsan.sh"
"$root/scripts/test-asan.sh"

# Fuzzing stage: its own clang build folder, each fuzz target for VORN_FUZZ_SECONDS (default 60).
"$root/scripts/fuzz.sh"
