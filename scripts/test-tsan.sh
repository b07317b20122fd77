#!/usr/bin/env bash
# ThreadSanitizer stage: builds the tests in which the audio thread and the message thread meet,
# instrumented, in their own folder (default: build-tsan), and runs them. Any report fails the stage.
# What they race on is our own hand-over code, which is instrumented along with every JUCE header
# it inlines; JUCE's compiled modules are not (their objects then come from the Release build's
# compiler cache, which keeps the stage short on a small CI machine). VORN_TSAN_JUCE=ON
# instruments JUCE as well.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORN_TSAN_BUILD_DIR:-$root/build-tsan}"

VORN_TARGET=VornConcurrencyTests "$root/scripts/build.sh" "$build" \
    -DVORN_SANITIZE=thread -DVORN_SANITIZE_JUCE="${VORN_TSAN_JUCE:-OFF}" -DVORN_BUILD_TESTS=ON -DVORN_BUILD_PLUGINS=OFF -DVORN_BUILD_BENCH=OFF

TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" "$build/tests/VornConcurrencyTests"
