#!/usr/bin/env bash
# Copies the built plug-ins to where hosts look for them (~/.vst3, ~/.lv2) and vorn-render to where
# a shell finds it (/usr/local/bin as root, ~/.local/bin otherwise), and says where each went.
# Usage: scripts/install-plugins.sh [build-folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
artefacts="$build/Vorn_artefacts/Release"

mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Vorn.vst3" "$HOME/.lv2/Vorn.lv2"
cp -r "$artefacts/VST3/Vorn.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Vorn.lv2" "$HOME/.lv2/"

if [ "$(id -u)" -eq 0 ]; then bin=/usr/local/bin; else bin="$HOME/.local/bin"; fi
mkdir -p "$bin"
install -m 755 "$build/tools/render/vorn-render" "$bin/vorn-render"

echo "VST3:        $HOME/.vst3/Vorn.vst3"
echo "LV2:         $HOME/.lv2/Vorn.lv2"
echo "Standalone:  $artefacts/Standalone/Vorn"
echo "vorn-render: $bin/vorn-render"
case ":$PATH:" in
    *":$bin:"*) ;;
    *) echo "             ($bin is not on your PATH: add it, e.g. in ~/.profile, to run vorn-render by name)" ;;
esac
