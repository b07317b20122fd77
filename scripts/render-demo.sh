#!/usr/bin/env bash
# Renders the demo loop that the build generates (a loud drum-like loop with inter-sample overs)
# with vorn-render, to a WAV and its picture beside it, and says where they are.
# Usage: scripts/render-demo.sh [build-folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
demo="$build/demo"

"$build/tools/render/vorn-render" "$demo/vorn-demo-loop.wav" "$demo/vorn-demo-rendered.wav" \
    --ceiling -1.0 --mode hybrid --quality x8 --png "$demo/vorn-demo-rendered.png" --json "$demo/vorn-demo-rendered.json"

echo "Demo loop:     $demo/vorn-demo-loop.wav"
echo "Rendered WAV:  $demo/vorn-demo-rendered.wav"
echo "Its picture:   $demo/vorn-demo-rendered.png"
echo "Its figures:   $demo/vorn-demo-rendered.json"
