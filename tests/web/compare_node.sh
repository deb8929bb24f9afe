#!/usr/bin/env bash
# The browser build's game under node plays the same as the native game: for one seed, both
# play LEVELS levels with the autopilot from fresh data folders and must print the same
# result lines, byte for byte.
#   compare_node.sh RUNSTACK_NODE_JS NATIVE_RUNSTACK SEED [LEVELS]
set -euo pipefail
node_js=$1 native=$2 seed=$3 levels=${4:-12}

[ -f "$node_js" ] || { echo "FAIL: $node_js is missing: build it with scripts/build-web.sh" >&2; exit 1; }
[ -f "${node_js%.js}.wasm" ] || { echo "FAIL: ${node_js%.js}.wasm is missing: build it with scripts/build-web.sh" >&2; exit 1; }
[ -x "$native" ] || { echo "FAIL: the native game $native is missing" >&2; exit 1; }
command -v node >/dev/null || { echo "FAIL: node is not installed" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/native-data" "$tmp/node-data"
args=(--headless --autopilot --play "$levels" --seed "$seed")

# Both at once: they share nothing but the CPU.
"$native" "${args[@]}" --data-dir "$tmp/native-data" >"$tmp/native.out" 2>"$tmp/native.err" &
native_pid=$!
status=0
node --no-experimental-fetch "$node_js" "${args[@]}" --data-dir "$tmp/node-data" >"$tmp/node.out" 2>"$tmp/node.err" || status=$?
wait "$native_pid" || { echo "FAIL: the native game exited with status $?:" >&2; cat "$tmp/native.err" >&2; exit 1; }
[ "$status" -eq 0 ] || { echo "FAIL: the game under node exited with status $status:" >&2; cat "$tmp/node.err" >&2; exit 1; }

grep '^{"level"' "$tmp/native.out" >"$tmp/native.lines" || true
grep '^{"level"' "$tmp/node.out" >"$tmp/node.lines" || true
count=$(wc -l <"$tmp/native.lines")
[ "$count" -eq "$levels" ] || { echo "FAIL: the native game printed $count result lines, not $levels" >&2; cat "$tmp/native.out" >&2; exit 1; }
if ! diff -u --label native --label node "$tmp/native.lines" "$tmp/node.lines"; then
  echo "FAIL: seed $seed: the game under node printed other result lines than the native game" >&2
  exit 1
fi
echo "seed $seed: $count result lines the same under node and natively"
