#!/usr/bin/env bash
# The main job on a fresh Debian 12 machine (as root): packages, Release build, plug-ins
# installed for hosts, then the installed LV2 loaded in lilv.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh" "$root/build"
"$root/scripts/install-plugins.sh" "$root/build"
LV2_PATH="$HOME/.lv2" lv2info urn:quorvendelle:vorn
