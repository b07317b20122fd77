#!/usr/bin/env bash
# The main job on a fresh Debian 12 machine (as root): packages, Release build, plug-ins
# installed for hosts, the installed LV2 loaded in lilv, where each format went, and last the
# generated demo loop rendered with vorn-render to a WAV and its picture in build/demo.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh" "$root/build"
locations="$("$root/scripts/install-plugins.sh" "$root/build")"

echo "== The installed LV2, as lilv sees it =="
LV2_PATH="$HOME/.lv2" lv2info urn:quorvendelle:vorn

echo
echo "== Installed =="
echo "$locations"

echo
echo "== The demo loop rendered with vorn-render =="
"$root/scripts/render-demo.sh" "$root/build"
