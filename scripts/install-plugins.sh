#!/usr/bin/env bash
# Copies the built plug-ins to where hosts look for them: ~/.vst3 and ~/.lv2.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
artefacts="${1:-$root/build}/Vorn_artefacts/Release"

mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Vorn.vst3" "$HOME/.lv2/Vorn.lv2"
cp -r "$artefacts/VST3/Vorn.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Vorn.lv2" "$HOME/.lv2/"
echo "VST3:       $HOME/.vst3/Vorn.vst3"
echo "LV2:        $HOME/.lv2/Vorn.lv2"
echo "Standalone: $artefacts/Standalone/Vorn"
