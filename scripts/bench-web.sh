#!/bin/bash
# How close the browser game runs to what the browser here can do at all: loads the game's
# page and bench/web/minimal.html (one WebGL 2 quad a frame) alternately in headless
# chromium on SwiftShader, at every screen (720x1280 at 1 device pixel per CSS pixel and a
# tall phone, 390x844 at 3), and prints per screen, as medians over the rounds, the time
# from navigation to the first frame shown (first visit, and a second visit in the same
# browser, which the game's service worker serves from its cache), the median and
# 99th-percentile frame, the share of frames that missed a refresh, for both, and the
# render scale the game's governor chose, with the game's figures against their targets
# and as ratios to the floor; then every run.
#
#   scripts/bench-web.sh [ROUNDS]      (default 5; WEB=build/web, CORES=0,1, FRAMES=600,
#                                       SCREENS="720x1280@1 390x844@3", QUERY=render-scale=1)
#
# It builds nothing: run scripts/build-web.sh first (and scripts/install-web-deps.sh for
# chromium and puppeteer-core). The page gets ?autopilot&fixed-step&report-frames&frames=N;
# every round's load is a fresh browser with an empty profile, so each plays level 1.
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
