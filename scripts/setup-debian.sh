#!/usr/bin/env bash
# Installs, idempotently, every Debian 12 package that building Vorn, its tests,
# its benchmarks and the host checks need. Run as root on a fresh machine.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  juce-modules-source
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  libflac-dev libvorbis-dev libogg-dev zlib1g-dev
  fonts-dejavu-core
  xvfb xauth x11-utils imagemagick xdotool
  lilv-utils liblilv-dev lv2-dev libsndfile1-dev
  libebur128-dev
  x42-plugins lsp-plugins-lv2
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages (${missing[*]}); run this script as root" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
echo "setup: all packages present"
