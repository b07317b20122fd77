#!/usr/bin/env bash
# ThreadSanitizer stage: builds the tests in which the audio thread or a host's thread meets the
# message thread, instrumented, in their own folder (default: build-tsan), and runs them. Any report
# fails the stage. Our own code is instrumented along with every JUCE header it inlines, and so are
# the JUCE modules that hold what a host's save or restore shares with the editor (the undo history
# and the value trees, in juce_data_structures) and the threads, locks and timers they meet through
# (juce_core, juce_events), so that the stage sees the ordering those give. The other modules are
# not (their objects then come from the Release build's compiler cache, which keeps the stage short
# on a small CI machine). VORN_TSAN_JUCE=ON instruments all of JUCE.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORN_TSAN_BUILD_DIR:-$root/build-tsan}"

VORN_TARGET=VornConcurrencyTests "$root/scripts/build.sh" "$build" \
    -DVORN_SANITIZE=thread -DVORN_SANITIZE_JUCE="${VORN_TSAN_JUCE:-OFF}" \
    -DVORN_SANITIZE_JUCE_MODULES="juce_core;juce_events;juce_data_structures" -DVORN_BUILD_TESTS=ON -DVORN_BUILD_PLUGINS=OFF -DVORN_BUILD_BENCH=OFF

TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" "$build/tests/VornConcurrencyTests"
