#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests and the window smoke
# test (under Xvfb with Mesa's software renderer) in the debug build, then the unit, soak and
# monkey tests in the address+undefined sanitizer build.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs="$(nproc)"

cmake --preset debug >/dev/null
cmake --build --preset debug -j"$jobs"
ctest --preset debug -j"$jobs" -LE 'window|soak|monkey'
xvfb-run -a -s "-screen 0 720x1280x24" ctest --preset debug -L window

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs"
ctest --preset sanitize -j"$jobs" -LE window
