#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, address + undefined sanitizers) and runs
# each for N seconds (default 60), all at once, each on a working copy of its seed corpus
# (fuzz/corpus/<target>/ is never changed). Prints the executions per target.
#
#   fuzz/run.sh [seconds]
#
# Environment: RUNSTACK_FUZZ_BUILD (build folder, default build/fuzz), RUNSTACK_FUZZ_CXX
# (compiler, default clang++-14).
#
# Exit status 1 when a target found an input that crashes, hangs or trips a sanitizer: the
# input is kept in <build>/findings/<target>/ and replayed once so its report is printed.
# Add it to the target's corpus and a regression test to tests/ once it is fixed.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${RUNSTACK_FUZZ_BUILD:-$root/build/fuzz}"
cxx="${RUNSTACK_FUZZ_CXX:-clang++-14}"
targets=(level_data save_data preferences input_script)

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
mkdir -p "$build"
if ! cmake --build "$build" -j"$(nproc)" >"$build/build.log" 2>&1; then
  cat "$build/build.log"
  exit 1
fi

# The game logs warnings about the bad data it is fed: its stderr is closed while fuzzing
# (-close_fd_mask=2); libFuzzer's own lines still show, and findings are replayed below
# with stderr open.
pids=()
for t in "${targets[@]}"; do
  work="$build/work/$t"
  rm -rf "$work" "$build/findings/$t"
  mkdir -p "$work" "$build/findings/$t"
  cp "$root/fuzz/corpus/$t/"* "$work/"
  "$build/fuzz_$t" "$work" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 -close_fd_mask=2 \
    -artifact_prefix="$build/findings/$t/" >"$build/$t.log" 2>&1 &
  pids+=($!)
done

status=0
results=()
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then result="ok"; else result="FINDING"; status=1; fi
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$t.log" | tail -n 1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/$t.log" | tail -n 1)"
  results+=("$(printf '%-14s %12s executions %8s per second  %s' "$t" "${execs:-?}" "${rate:-?}" "$result")")
done

for t in "${targets[@]}"; do
  for input in "$build/findings/$t/"*; do
    [ -f "$input" ] || continue
    echo "=== $t: $input"
    "$build/fuzz_$t" "$input" 2>&1 | tail -n 60 || true
  done
done

echo "fuzzing, ${seconds} s per target:"
printf '%s\n' "${results[@]}"
exit "$status"
