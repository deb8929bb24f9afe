#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. One native build serves them all:
# the address + undefined sanitizer build (optimised, with the game's assertions on), so
# every test also checks memory safety:
#   1. unit, soak, monkey, crash and balance tests (the balance of the bundled levels: some
#      80 short game runs);
#   2. the window tests under Xvfb with Mesa's software renderer (leak reports off there:
#      the GL and audio drivers keep what they allocate until exit; the game's own code is
#      leak-checked in step 1);
#   3. the fuzz targets (clang, libFuzzer), each for RUNSTACK_FUZZ_SECONDS (default 60);
#   4. the browser build: its game under node against the native game's results (label
#      web), and the page played in headless chromium (label browser).
# The debug and release presets are for working on the game; CI builds neither, which keeps
# a run on a two-core machine well inside its time.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs="$(nproc)"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs"
ctest --preset sanitize -j"$jobs" -LE 'window|web|browser'
ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 720x1280x24" ctest --preset sanitize -L window

if [ -x fuzz/run.sh ]; then
  fuzz/run.sh "${RUNSTACK_FUZZ_SECONDS:-60}"
fi

scripts/install-web-deps.sh
JOBS="$jobs" RUNSTACK_NATIVE_PRESET=sanitize scripts/build-web.sh
ctest --preset sanitize -j"$jobs" -L 'web|browser' --output-on-failure
