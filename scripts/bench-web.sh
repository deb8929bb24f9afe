#!/bin/bash
# How close the browser game runs to what the browser here can do at all: loads the game's
# page and bench/web/minimal.html (one WebGL 2 quad a frame) alternately in headless
# chromium on SwiftShader and prints, as medians over the rounds, the time from navigation
# to the first frame shown and the median and 99th-percentile frame, for both, with the
# game's figures against their targets and as ratios to the floor; then every run.
#
#   scripts/bench-web.sh [ROUNDS]      (default 5; WEB=build/web, CORES=0,1, FRAMES=600)
#
# It builds nothing: run scripts/build-web.sh first (and scripts/install-web-deps.sh for
# chromium and puppeteer-core). The page gets ?autopilot&fixed-step&report-frames&frames=N;
# every load is a fresh browser with an empty profile, so each plays level 1.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ROUNDS=${1:-5}
WEB=${WEB:-$root/build/web}
CORES=${CORES:-0,1}
[[ -d "$root/tests/browser/node_modules/puppeteer-core" ]] || {
  echo "bench-web: puppeteer-core is missing: scripts/install-web-deps.sh installs it" >&2
  exit 2
}
NODE_PATH="$root/tests/browser/node_modules" exec taskset -c "$CORES" node "$root/bench/web/bench_web.js" "$WEB" "$ROUNDS"
