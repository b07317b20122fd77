#!/usr/bin/env bash
# Static analysis: runs clang-tidy with the repository's .clang-tidy in parallel over the code we
# ship (source and tools; each file costs seconds to tens of seconds, for JUCE's headers it
# includes), using the compile commands of an existing build folder (default: build;
# scripts/build.sh makes one). Fails on any finding. A regex of absolute paths chooses other files,
# e.g. "^$PWD/tests/" for the tests.
# Usage: scripts/tidy.sh [build-folder] [file regex]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
files="${2:-^$root/(source|tools)/}"

if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy: $build/compile_commands.json is missing; build there first (scripts/build.sh)" >&2
    exit 1
fi

# The build's precompiled headers are GCC's, which clang cannot read: the analysis reads the
# headers themselves, from a copy of the compile commands without them.
commands="$(mktemp -d)"
trap 'rm -rf "$commands"' EXIT
sed -E -e 's# -Winvalid-pch##g' -e 's# -include [^ ]*/cmake_pch\.hxx##g' \
    "$build/compile_commands.json" > "$commands/compile_commands.json"

# The build's own -Werror would turn clang's view of warnings meant for another compiler into
# errors; the compiler's warnings are the build's business, the checks are ours.
if ! run-clang-tidy-14 -p "$commands" -j "${VORN_JOBS:-$(nproc)}" -quiet \
        -header-filter="^$root/(source|tools|tests|bench)/" \
        -extra-arg=-Wno-error -extra-arg=-Wno-unknown-warning-option \
        "$files" 2>&1 \
    | sed -e 's/\x1b\[[0-9;]*m//g' \
    | { grep -v -e '^[0-9]* warnings\? generated\.$' -e '^clang-tidy-14 ' || true; }; then
    echo "tidy: findings above (see .clang-tidy for what each check is for)" >&2
    exit 1
fi
echo "tidy: no findings"
