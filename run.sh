#!/usr/bin/env bash
# Installs what is missing, builds the release game and starts it in a window.
# Extra arguments go to the game (for example: ./run.sh --autopilot).
# ./run.sh --web [PORT] builds the browser version and serves it on http://127.0.0.1:PORT/
# (8080 by default); options go in the page's query there (index.html?autopilot).
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  port=${2:-8080}
  # What the browser build needs, installed as the desktop run below does: the native
  # tools (the build paints the icons with the native game) and emscripten with its kin.
  scripts/install-deps.sh
  scripts/install-web-deps.sh
  scripts/build-web.sh
  echo "runstack: serving build/web at http://127.0.0.1:$port/"
  exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
fi
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target runstack -j"$(nproc)"
exec build/release/runstack "$@"
