#!/usr/bin/env bash
# Installs the Debian packages that Quenvar needs to build, run and test, when any are missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev
  libfreetype-dev fonts-dejavu-core libstb-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool
  # clang with libFuzzer's runtime, for the fuzz targets in fuzz/
  clang libclang-rt-dev
  # oggenc, for resources/sounds/make_music.py, which makes the music tracks
  vorbis-tools
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
