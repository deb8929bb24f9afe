#!/usr/bin/env bash
# Installs the Debian packages runstack needs (build, tests, window smoke test, benchmarks).
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev
  fonts-dejavu-core libgl1-mesa-dev libgl1-mesa-dri libegl-mesa0
  libgtest-dev libgmock-dev googletest libbenchmark-dev libboost-dev
  xvfb xauth
  clang-14 libclang-rt-14-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
