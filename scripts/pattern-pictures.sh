#!/bin/bash
# Takes the pictures of the level patterns in docs/levels.md: for each pattern a level of it
# alone (make_levels, seed 1, difficulty 0.6) is played in the window by the autopilot
# under xvfb, and the frame after FRAMES is written to docs/patterns/PATTERN.png (360x640).
#
#   scripts/pattern-pictures.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
build=${1:-build/release}
out=docs/patterns
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
# pattern and the frame that shows it best
shots="${SHOTS:-spinner:150 slider:150 hammer:150 narrow:150 gap_wall:170 kerb_coins:150 split:150 slider_pair:170 zigzag:150 curve:150 s_bend:150}"
for shot in $shots; do
  p=${shot%%:*}
  frames=${shot##*:}
  root="$work/$p"
  mkdir -p "$root/levels" "$work/data-$p"
  for d in environments themes market sounds; do ln -s "$PWD/assets/$d" "$root/$d"; done
  "$build/tools/make_levels" --seed 1 --difficulty 0.6 --patterns "$p" --new "$p" --number 30 --out "$root/levels/level.json"
  echo '{"levels": ["level.json"], "pro": []}' >"$root/levels/manifest.json"
  xvfb-run -a -s "-screen 0 360x640x24" "$build/runstack" --levels-dir "$root" --data-dir "$work/data-$p" \
    --autopilot --fixed-step --size 360x640 --frames "$frames" --screenshot "$out/$p.png" >/dev/null
  echo "$out/$p.png"
done
