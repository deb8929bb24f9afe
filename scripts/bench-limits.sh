#!/bin/bash
# How close the window game runs to what the machine can do at all: runs the minimal
# window program (bench/MinimalWindow.cpp) and the game alternately under the same
# conditions and prints, as medians over the rounds, five ratios game / minimal program:
# median frame, 99th-percentile frame, process start to first frame shown, last frame to
# process exit, peak resident memory; then every round's raw figures.
#
#   scripts/bench-limits.sh [ROUNDS]            (default 5; BUILD=build/release, CORES=0,1)
#   GAME=other/build/runstack scripts/bench-limits.sh   (another build of the game, e.g. an
#                                                       older one, against the same floor)
#
# It builds nothing: it expects the release build with benchmarks on
# (`cmake --preset release && cmake --build --preset release`), i.e.
# build/release/runstack and build/release/bench/runstack_minimal_window.
#
# Each run: `LP_NUM_THREADS=2 taskset -c $CORES xvfb-run -a -s "-screen 0 720x1280x24"`
# (the X server inside the same cores), `/usr/bin/time -v` for the peak resident memory,
# the game as `runstack --autopilot --frames 1200 --size 720x1280 --report-frames` on a fresh
# data directory. Both programs print the wall-clock moments of their first and last shown
# frame; a shell inside the X session notes (without forking) the moment it starts the
# program and the moment the program has ended.
set -euo pipefail

ROUNDS=${1:-5}
BUILD=${BUILD:-build/release}
CORES=${CORES:-0,1}
FRAMES=${FRAMES:-1200}
GAME=${GAME:-$BUILD/runstack}
MINIMAL="$BUILD/bench/runstack_minimal_window"
for exe in "$GAME" "$MINIMAL"; do
  if [[ ! -x "$exe" ]]; then
    echo "bench-limits: $exe is missing; build the release preset with benchmarks first" >&2
    exit 2
  fi
done
command -v xvfb-run > /dev/null || { echo "bench-limits: xvfb-run is missing" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "bench-limits: /usr/bin/time is missing (package time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run NAME ROUND COMMAND...: one measured run; appends "name round median p99 start exit rss_kib"
# to $work/raw.
run() {
  local name=$1 round=$2
  shift 2
  local out="$work/$name$round"
  # The inner shell reads $EPOCHREALTIME (no fork) right before starting the program and
  # right after it ended.
  LP_NUM_THREADS=2 taskset -c "$CORES" xvfb-run -a -s "-screen 0 720x1280x24" \
    /usr/bin/time -v -o "$out.time" \
    bash -c 's=$EPOCHREALTIME; "$@" > "'"$out"'.out" 2> "'"$out"'.err"; rc=$?; e=$EPOCHREALTIME; echo "$s $e" > "'"$out"'.clock"; exit $rc' \
    bench "$@"
  python3 - "$out" "$name" "$round" >> "$work/raw" <<'EOF'
import json, re, sys
out, name, rnd = sys.argv[1:4]
line = [l for l in open(out + ".out") if l.startswith('{"frames"')][-1]
r = json.loads(line)
start, end = (float(v) * 1e6 for v in open(out + ".clock").read().split())
rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", open(out + ".time").read()).group(1))
print(name, rnd, r["median_ms"], r["p99_ms"], (r["first_frame_us"] - start) / 1000.0,
      (end - r["last_frame_us"]) / 1000.0, rss)
EOF
}

for ((i = 1; i <= ROUNDS; ++i)); do
  run minimal "$i" "$MINIMAL" --frames "$FRAMES" --size 720x1280
  data=$(mktemp -d "$work/data.XXXX")
  run game "$i" "$GAME" --autopilot --frames "$FRAMES" --size 720x1280 --report-frames --data-dir "$data"
  echo "round $i of $ROUNDS done" >&2
done

python3 - "$work/raw" <<'EOF'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1])]
cols = ["median frame ms", "p99 frame ms", "start->first frame ms", "last frame->exit ms", "peak RSS MiB"]
targets = [1.3, 1.5, 2.0, 2.0, 1.15]
def figures(name):
    runs = [r for r in rows if r[0] == name]
    return [[float(r[2 + c]) / (1024.0 if c == 4 else 1.0) for r in runs] for c in range(5)]
game, minimal = figures("game"), figures("minimal")
print("medians over %d rounds; ratio: the median of the rounds' ratios" % len(game[0]))
print("%-22s %10s %10s %8s %7s  %s" % ("measure", "runstack", "minimal", "ratio", "target", "ratio min..max"))
for c, label in enumerate(cols):
    g, m = statistics.median(game[c]), statistics.median(minimal[c])
    per_round = [a / b for a, b in zip(game[c], minimal[c]) if b > 0]
    ratio = statistics.median(per_round)
    print("%-22s %10.2f %10.2f %7.2fx %6.2fx  %.2f..%.2f %s" % (
        label, g, m, ratio, targets[c], min(per_round), max(per_round), "ok" if ratio <= targets[c] else "OVER"))
print()
print("raw figures (program round median_ms p99_ms start_ms exit_ms rss_kib):")
for r in rows:
    print(" ".join(r))
EOF
