#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing
# (clang builds the programs a second time and the fuzz targets, with
# libclang-rt-14-dev's libFuzzer; lld links every build, see DUSTMOOR_LLD).
set -euo pipefail
packages=(g++ cmake ninja-build pkg-config libsdl2-dev libarchive-dev zlib1g-dev
          libgtest-dev libbenchmark-dev zip unzip 7zip imagemagick sox midicsv optipng xvfb libx11-dev
          clang libclang-rt-14-dev lld python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
