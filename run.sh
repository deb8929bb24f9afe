#!/usr/bin/env bash
# Installs what is missing, builds the release game and starts it in a window.
# Extra arguments go to the game (for example: ./run.sh --autopilot).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target runstack -j"$(nproc)"
exec build/release/runstack "$@"
