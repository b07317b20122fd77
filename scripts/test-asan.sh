#!/usr/bin/env bash
# AddressSanitizer + UndefinedBehaviorSanitizer stage: builds the unit tests, the plug-in binaries
# and the host tests that load them in their own folder (default: build-asan), and runs them all
# through CTest. The first report of either sanitizer ends the test that made it. Our code (with
# the patched JUCE wrappers) is instrumented; JUCE's own modules are not, so they come from the
# compiler cache of the Release build, and the AddressSanitizer runtime still watches every
# allocation and free they make. VORN_ASAN_JUCE=ON instruments JUCE as well.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORN_ASAN_BUILD_DIR:-$root/build-asan}"

VORN_TARGET="VornEngineTests VornUiTests VornHostTests VornLilvRender VornLilvChecks VornSoak Vorn_Standalone VornScreenshotCheck VornRenderTests VornDemo" "$root/scripts/build.sh" "$build" \
    -DVORN_SANITIZE=address,undefined -DVORN_SANITIZE_JUCE="${VORN_ASAN_JUCE:-OFF}" -DVORN_BUILD_TESTS=ON -DVORN_BUILD_PLUGINS=ON -DVORN_BUILD_BENCH=OFF \
    -DVORN_SOAK_CI_SECONDS=1

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1 ${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/host/lsan.supp ${LSAN_OPTIONS:-}"
# The ceiling tests are long numeric runs through code paths the other processor tests cover
# already; their figures are checked by the Release run.
cd "$build"
ctest --output-on-failure --parallel "${VORN_JOBS:-$(nproc)}" --timeout 1800 --exclude-regex 'ProcessorCeiling\.|MeteredCeiling\.|CeilingAtEveryRate\.|CeilingFromTheFirstSample\.'
