#!/usr/bin/env bash
# The whole test suite: makes sure the packages are there, builds in Release, runs every test
# through CTest, then the concurrency tests again under ThreadSanitizer. Exits non-zero when any
# test fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORN_BUILD_DIR:-$root/build}"

"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh" "$build"

cd "$build"
ctest --output-on-failure --parallel "${VORN_JOBS:-$(nproc)}" --timeout 1800
"$root/scripts/test-tsan.sh"
"$root/scripts/test-asan.sh"
