#!/usr/bin/env bash
# Formats our C++ sources in place with the repository's .clang-format.
# Usage: scripts/format.sh [file...]   (default: every tracked source under source, tests, tools, bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/style-files.sh"

style_files "$@" | xargs -0 -r "$clang_format" -i --style=file
