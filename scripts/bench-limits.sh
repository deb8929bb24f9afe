#!/bin/bash
# How close the window game runs to what the machine can do at all, at every screen size:
# runs the minimal window program (bench/MinimalWindow.cpp) and the game alternately under
# the same conditions, size by size within each round, and prints per size, as medians over
# the rounds, the ratios game / minimal program of the median and the 99th-percentile frame,
# both programs' share of frames over 16.7 ms, the render scale the game's governor chose
# (mean, min); then for the first size the start-up, exit and memory ratios; then every
# run's raw figures.
#
#   scripts/bench-limits.sh [ROUNDS]     (default 5; BUILD=build/release, CORES=0,1,
#                                         SIZES="720x1280 1080x2340 1440x3200", FRAMES=1200)
#   GAME=other/build/runstack scripts/bench-limits.sh   (another build of the game, e.g. an
#                                                       older one, against the same floor)
#   GAME_ARGS="--render-scale 1" scripts/bench-limits.sh   (more options for the game)
#
# It builds nothing: it expects the release build with benchmarks on
# (`cmake --preset release && cmake --build --preset release`), i.e.
# build/release/runstack and build/release/bench/runstack_minimal_window.
#
# Each run: `LP_NUM_THREADS=2 taskset -c $CORES xvfb-run -a -s "-screen 0 WxHx24"` (the X
# server inside the same cores, its screen the run's size), `/usr/bin/time -v` for the peak
# resident memory, the game as `runstack --autopilot --fixed-step --frames N --size WxH
# --report-frames` on a fresh data directory (fixed steps: every run draws the same frames;
# the scale governor still follows the real frame times). Both programs print the wall-clock
# moments of their first and last shown frame; a shell inside the X session notes (without
# forking) the moment it starts the program and the moment the program has ended.
set -euo pipefail

ROUNDS=${1:-5}
BUILD=${BUILD:-build/release}
CORES=${CORES:-0,1}
FRAMES=${FRAMES:-1200}
SIZES=${SIZES:-720x1280 1080x2340 1440x3200}
GAME=${GAME:-$BUILD/runstack}
GAME_ARGS=${GAME_ARGS:-}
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

# run NAME ROUND SIZE COMMAND...: one measured run; appends "name size round median p99 start
# exit rss_kib late_share scale_mean scale_min" to $work/raw.
run() {
  local name=$1 round=$2 size=$3
  shift 3
  local out="$work/$name-$size-$round"
  # The inner shell reads $EPOCHREALTIME (no fork) right before starting the program and
  # right after it ended.
  LP_NUM_THREADS=2 taskset -c "$CORES" xvfb-run -a -s "-screen 0 ${size}x24" \
    /usr/bin/time -v -o "$out.time" \
    bash -c 's=$EPOCHREALTIME; "$@" > "'"$out"'.out" 2> "'"$out"'.err"; rc=$?; e=$EPOCHREALTIME; echo "$s $e" > "'"$out"'.clock"; exit $rc' \
    bench "$@"
  python3 - "$out" "$name" "$size" "$round" >> "$work/raw" <<'EOF'
import json, re, sys
out, name, size, rnd = sys.argv[1:5]
line = [l for l in open(out + ".out") if l.startswith('{"frames"')][-1]
r = json.loads(line)
start, end = (float(v) * 1e6 for v in open(out + ".clock").read().split())
rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", open(out + ".time").read()).group(1))
print(name, size, rnd, r["median_ms"], r["p99_ms"], (r["first_frame_us"] - start) / 1000.0,
      (end - r["last_frame_us"]) / 1000.0, rss, r.get("late_share", 0), r.get("scale_mean", 1), r.get("scale_min", 1))
EOF
}

for ((i = 1; i <= ROUNDS; ++i)); do
  for size in $SIZES; do
    run minimal "$i" "$size" "$MINIMAL" --frames "$FRAMES" --size "$size"
    data=$(mktemp -d "$work/data.XXXX")
    # shellcheck disable=SC2086  # GAME_ARGS is a list of options
    run game "$i" "$size" "$GAME" --autopilot --fixed-step --frames "$FRAMES" --size "$size" --report-frames \
      --data-dir "$data" $GAME_ARGS
  done
  echo "round $i of $ROUNDS done" >&2
done

python3 - "$work/raw" "$SIZES" <<'EOF'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1])]
sizes = sys.argv[2].split()
med = statistics.median
def col(name, size, c):
    return [float(r[3 + c]) for r in rows if r[0] == name and r[1] == size]
def ratio(size, c):
    g, m = col("game", size, c), col("minimal", size, c)
    per = [a / b for a, b in zip(g, m) if b > 0]
    return med(per), min(per), max(per)
rounds = len(col("game", sizes[0], 0))
print("medians over %d rounds; a ratio is the median of the rounds' ratios (min..max)" % rounds)
print("%-10s %8s %8s %13s %8s %8s %13s %9s %9s %7s %7s" % (
    "size", "game ms", "floor ms", "median ratio", "game p99", "floor", "p99 ratio",
    "game >16.7", "floor >16.7", "scale", "min"))
# (scale: the mean over the rounds of each run's mean scale; min: the lowest of any run)
for size in sizes:
    mr, mlo, mhi = ratio(size, 0)
    pr, plo, phi = ratio(size, 1)
    print("%-10s %8.2f %8.2f %6.2fx %5s %8.2f %8.2f %6.2fx %5s %8.1f%% %8.1f%% %7.3f %7.3f" % (
        size, med(col("game", size, 0)), med(col("minimal", size, 0)), mr, "%.2f" % mhi,
        med(col("game", size, 1)), med(col("minimal", size, 1)), pr, "%.2f" % phi,
        100 * med(col("game", size, 5)), 100 * med(col("minimal", size, 5)),
        statistics.mean(col("game", size, 6)), min(col("game", size, 7))))
print("targets: at 1080x2340 and 1440x3200 median ratio <= 1.30x, p99 ratio <= 1.50x; "
      "at 720x1280 mean scale >= 0.95")
print()
first = sizes[0]
print("at %s:" % first)
for c, label, target in [(2, "start->first frame ms", 2.0), (3, "last frame->exit ms", 2.0), (4, "peak RSS MiB", 1.15)]:
    div = 1024.0 if c == 4 else 1.0
    r, lo, hi = ratio(first, c)
    print("  %-22s %10.2f %10.2f %7.2fx (target %.2fx) %.2f..%.2f %s" % (
        label, med(col("game", first, c)) / div, med(col("minimal", first, c)) / div, r, target, lo, hi,
        "ok" if r <= target else "OVER"))
print()
print("raw figures (program size round median_ms p99_ms start_ms exit_ms rss_kib late_share scale_mean scale_min):")
for r in rows:
    print(" ".join(r))
EOF
