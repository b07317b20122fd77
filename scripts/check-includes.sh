#!/usr/bin/env bash
# Every include runs one way, down the layers of source/:
#     dsp  <-  plugin  <-  state  <-  ui
# the audio engine (dsp/) knows nothing of the processor, the processor and the state it owns
# (plugin/) nothing of presets, settings or the interface, the presets and settings (state/) nothing
# of the interface. Tests mirror the layers and look no higher than the layer they test; the
# benchmarks and the fuzz and soak programs link the engine alone, and the renderer adds only the
# painters of the interface (the files of the VornPainters library). Fails, naming each offending
# line, when an include crosses a layer the wrong way.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

layers=(dsp plugin state ui)
# The files of source/ui that draw without an editor: they include no other file of ui/.
painters="BilingualText|CurveView|Fonts|NumberFormat|Palette|PanelTexts|WavePlot"

status=0
report() # message, then grep's findings
{
    if [ -n "$2" ]; then
        echo "$2"
        echo "check-includes: $1" >&2
        status=1
    fi
}

include_of() # folders (alternatives)
{
    echo "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($1)/"
}

sources_in() # folders, relative to the root
{
    local folder
    for folder in "$@"; do
        if [ -d "$root/$folder" ]; then
            echo "$root/$folder"
        fi
    done
}

# The folders may include nothing from the layers above the given one.
forbid_above() # layer, folders...
{
    local layer="$1"
    shift
    local above=() found=no name folders
    for name in "${layers[@]}"; do
        if [ "$found" = yes ]; then
            above+=("$name")
        fi
        if [ "$name" = "$layer" ]; then
            found=yes
        fi
    done
    [ "${#above[@]}" -gt 0 ] || return 0
    mapfile -t folders < <(sources_in "$@")
    [ "${#folders[@]}" -gt 0 ] || return 0
    local pattern
    pattern="$(include_of "$(IFS='|'; echo "${above[*]}")")"
    report "$* may not include from: ${above[*]}" \
        "$(grep -rnE --include='*.h' --include='*.cpp' --include='*.c' "$pattern" "${folders[@]}" || true)"
}

for layer in "${layers[@]}"; do
    forbid_above "$layer" "source/$layer" "tests/$layer"
done
forbid_above state bench tests/fuzz tests/soak

# The painters, and the renderer that links them without the editor, include no other file of ui/.
painter_files=()
for name in ${painters//|/ }; do
    for file in "$root/source/ui/$name.h" "$root/source/ui/$name.cpp"; do
        if [ -f "$file" ]; then
            painter_files+=("$file")
        fi
    done
done
report "the painters and the renderer include from ui/ only: ${painters//|/, }" \
    "$(grep -nE "$(include_of ui)" "${painter_files[@]}" "$root"/tools/render/*.h "$root"/tools/render/*.cpp \
        | grep -vE "\"ui/($painters)\.h\"" || true)"

exit $status
