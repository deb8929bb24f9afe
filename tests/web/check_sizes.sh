#!/usr/bin/env bash
# The browser build stays within its download budget: the wasm under 2.5 MB and the
# playable ad at most 2.5 MB (raw bytes, 1 MB = 1,000,000 bytes; ad networks refuse
# bigger playables, some already above 2 MB gzipped, some above 5 MB raw). Prints the
# sizes (raw and gzip) either way.
#   check_sizes.sh WEB_DIR
set -euo pipefail
dir=$1
status=0
check() {
  local file=$dir/$1 limit=$2
  [ -f "$file" ] || { echo "FAIL: $file is missing: build it with scripts/build-web.sh" >&2; status=1; return; }
  local bytes gz
  bytes=$(wc -c <"$file")
  gz=$(gzip -9 -c "$file" | wc -c)
  if [ "$bytes" -le "$limit" ]; then
    echo "ok: $1 is $bytes bytes ($gz gzip; limit $limit raw)"
  else
    echo "FAIL: $1 is $bytes bytes ($gz gzip), over the limit of $limit raw" >&2
    status=1
  fi
}
check runstack.wasm 2500000
check runstack-playable.html 2500000
exit $status
