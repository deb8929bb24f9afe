#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test:
#   1. the debug build: unit tests, then the window smoke test under Xvfb with Mesa's
#      software renderer;
#   2. the address + undefined sanitizer build: unit, soak, monkey and crash tests;
#      the balance of the bundled levels (label balance: some 80 short game runs) in the
#      release build, where it takes seconds;
#   3. the fuzz targets (clang, libFuzzer), each for RUNSTACK_FUZZ_SECONDS (default 60);
#   4. the browser build: its game under node against the debug build's results (label web),
#      and the page played in headless chromium (label browser).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs="$(nproc)"

cmake --preset debug >/dev/null
cmake --build --preset debug -j"$jobs"
ctest --preset debug -j"$jobs" -LE 'window|soak|monkey|crash|web|browser'
xvfb-run -a -s "-screen 0 720x1280x24" ctest --preset debug -L window

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs"
ctest --preset sanitize -j"$jobs" -LE 'window|web|browser|balance'

cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs" --target runstack runstack_balance_tests
ctest --preset release -j"$jobs" -L balance

if [ -x fuzz/run.sh ]; then
  fuzz/run.sh "${RUNSTACK_FUZZ_SECONDS:-60}"
fi

scripts/install-web-deps.sh
JOBS="$jobs" scripts/build-web.sh
ctest --preset debug -j"$jobs" -L 'web|browser' --output-on-failure
