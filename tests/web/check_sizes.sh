#!/usr/bin/env bash
# The browser build stays within its download budget: the wasm under 2.5 MB and the
# single-file playable under 5 MB (raw bytes, 1 MB = 1,000,000 bytes; ad networks cap a
# playable at about 5 MB). Prints the sizes either way.
#   check_sizes.sh WEB_DIR
set -euo pipefail
dir=$1
status=0
check() {
  local file=$dir/$1 limit=$2
  [ -f "$file" ] || { echo "FAIL: $file is missing: build it with scripts/build-web.sh" >&2; status=1; return; }
  local bytes
  bytes=$(wc -c <"$file")
  if [ "$bytes" -lt "$limit" ]; then
    echo "ok: $1 is $bytes bytes (limit $limit)"
  else
    echo "FAIL: $1 is $bytes bytes, over the limit of $limit" >&2
    status=1
  fi
}
check runstack.wasm 2500000
check runstack-playable.html 5000000
exit $status
