#!/usr/bin/env bash
# ThreadSanitizer stage: builds the tests in which the audio thread and the message thread meet,
# instrumented, in their own folder (default: build-tsan), and runs them. Any report fails the stage.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORN_TSAN_BUILD_DIR:-$root/build-tsan}"

VORN_TARGET=VornConcurrencyTests "$root/scripts/build.sh" "$build" \
    -DVORN_SANITIZE=thread -DVORN_BUILD_TESTS=ON -DVORN_BUILD_PLUGINS=OFF -DVORN_BUILD_BENCH=OFF

TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" "$build/tests/VornConcurrencyTests"
