#!/usr/bin/env bash
# Installs what the browser build and its tests need: the Debian packages (emscripten and
# dpkg-dev for scripts/web-deps.sh and scripts/build-web.sh, brotli and fonttools for the
# build's sizes and font, chromium, node and npm for the tests), then puppeteer-core into
# tests/browser/node_modules from its lock file (it drives the system's chromium and
# downloads no browser). Safe to run again: it skips what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."
PACKAGES=(emscripten dpkg-dev brotli python3-fonttools chromium)
# node and npm may come from elsewhere than Debian (a nodejs that bundles npm): a command on
# PATH is enough.
command -v node >/dev/null || PACKAGES+=(nodejs)
command -v npm >/dev/null || PACKAGES+=(npm)
# shellcheck source=install-missing.sh
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/install-missing.sh"
install_missing "${PACKAGES[@]}"

# npm records what it installed in node_modules/.package-lock.json: a newer lock file means
# the folder is stale.
modules=tests/browser/node_modules
if [ ! -f "$modules/.package-lock.json" ] || [ tests/browser/package-lock.json -nt "$modules/.package-lock.json" ]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix tests/browser --no-audit --no-fund --loglevel=error
fi
