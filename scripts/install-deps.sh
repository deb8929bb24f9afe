#!/usr/bin/env bash
# Installs the Debian packages runstack needs (build, tests, window smoke test, benchmarks).
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev
  fonts-dejavu-core libgl1-mesa-dev libgl1-mesa-dri libegl-mesa0
  libgtest-dev libgmock-dev googletest libbenchmark-dev libboost-dev
  xvfb xauth
  clang-14 libclang-rt-14-dev
)
# shellcheck source=install-missing.sh
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/install-missing.sh"
install_missing "${PACKAGES[@]}"
