#!/usr/bin/env bash
# Fails if any of our C++ sources differs from what scripts/format.sh would make of it, and
# prints where. Usage: scripts/check-style.sh [file...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/style-files.sh"

if ! style_files "$@" | xargs -0 -r -P "$(nproc)" -n 16 "$clang_format" --dry-run --Werror --style=file; then
    echo "style: the files above are not formatted; run scripts/format.sh" >&2
    exit 1
fi
echo "style: formatted"
