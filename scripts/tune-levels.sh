#!/bin/bash
# Picks, for each bundled level, the make_levels variant nearest the difficulty curve:
# every variant of the campaign is played by tools/balance_report (best skill, a middling
# skill of 0.5 and a player who never steers, seeds 1-3), and per level the variant is kept
# whose best player wins every time, whose player who never steers loses every time (from
# level 3 on), and whose middling win rate is nearest the target, falling from 1 at level 1
# to 0.3 at level 100 (relief levels a fifth above it; extra levels 0.35). Prints the table
# for kTuned in tools/make_levels.cpp.
#
#   scripts/tune-levels.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
build=${1:-build/release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
variants=12
for ((k = 0; k < variants; k++)); do
  mkdir -p "$work/$k"
  for d in environments themes market sounds; do ln -s "$PWD/assets/$d" "$work/$k/$d"; done
  "$build/tools/make_levels" --campaign "$work/$k" --variant "$k"
  "$build/tools/balance_report" --binary "$build/runstack" --levels-dir "$work/$k" --skills 1,0.5 --seeds 3 \
    --jobs "${JOBS:-6}" --out "$work/report$k" | awk -v k="$k" -F'\t' '{print k "\t" NR "\t" $0}' >>"$work/all.txt"
  echo "variant $k measured" >&2
done
awk -F'\t' -v ordinary=100 '
  {
    k = $1; i = $2; best = $5; mid = $6; still = $7
    extra = (i > ordinary)
    n = extra ? ordinary : i
    target = extra ? 0.35 : 1 - 0.7 * (n - 1) / 99
    if (!extra && n > 10 && (n - 1) % 10 == 0) target += 0.2
    ok = (extra || best == 1) && (i <= 2 || still == 0)
    d = mid - target; if (d < 0) d = -d
    score = (ok ? 0 : 10) + (1 - best) + still + d
    if (!(i in pick) || score < bestScore[i] - 1e-9) { pick[i] = k; bestScore[i] = score }
    count = i > count ? i : count
  }
  END {
    line = ""
    for (i = 1; i <= count; i++) {
      line = line pick[i] (i < count ? ", " : "")
      if (bestScore[i] >= 10) printf "level %d: no variant passes\n", i > "/dev/stderr"
    }
    print line
  }' "$work/all.txt"
