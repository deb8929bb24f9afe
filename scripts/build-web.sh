#!/usr/bin/env bash
# Builds the browser version of runstack into build/web/:
#   index.html, style.css, manifest.webmanifest, sw.js, icon-192.png, icon-512.png (the page)
#   runstack.js, runstack.wasm, runstack.data                                  (the game)
#   runstack-playable.html   (one file: code and assets inlined, opens from file://)
#   runstack-node.js         (the headless game for node: node --no-experimental-fetch ...)
# with Debian's emscripten; Bullet and SDL2 for wasm come from
# scripts/web-deps.sh (cached). Prints the sizes at the end. Exit status 0 on success,
# non-zero when any step fails. Serve build/web with `./run.sh --web`.
#
#   JOBS=8 (parallel compile jobs), RUNSTACK_NATIVE_PRESET=release (the native tree that
#   paints the icons)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=${JOBS:-8}
build_type=Release
out=build/web
cmake_dir=build/web-cmake
export NODE_PATH=/usr/share/nodejs   # emscripten's optimizer needs acorn from there

command -v emcmake >/dev/null || { echo "build-web: emscripten is not installed (scripts/install-web-deps.sh installs it; ./run.sh --web runs both)" >&2; exit 1; }
prefix=$(scripts/web-deps.sh | tail -1)
[ -d "$prefix" ] || { echo "build-web: no wasm libraries" >&2; exit 1; }

# The assets as the game sees them under /assets, with the font cut down to Latin-1.
stage="$root/$cmake_dir/web-assets"
mkdir -p "$stage/fonts"
for d in levels environments themes sounds; do
  rm -rf "${stage:?}/$d" && cp -r "assets/$d" "$stage/$d"
done
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
if [ ! -s "$stage/fonts/DejaVuSans-Bold.ttf" ] || [ "$font" -nt "$stage/fonts/DejaVuSans-Bold.ttf" ]; then
  /usr/bin/python3 -m fontTools.subset "$font" --unicodes="U+0020-007E,U+00A0-00FF" \
    --output-file="$stage/fonts/DejaVuSans-Bold.ttf"
fi
# The links read the staged assets: a changed asset relinks.
if [ ! -e "$stage.stamp" ] || [ -n "$(find "$stage" -newer "$stage.stamp" -print -quit)" ]; then
  touch "$stage.stamp"
fi

emcmake cmake -S . -B "$cmake_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DRUNSTACK_WEB=ON \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Oz \
  -DRUNSTACK_WASM_PREFIX="$prefix" -DRUNSTACK_WEB_ASSETS="$stage" >/dev/null
cmake --build "$cmake_dir" -j "$jobs" --target runstack runstack-playable runstack-node

# The icons are painted by the game's own sprite code, natively: in the release tree, or in
# the native tree named by RUNSTACK_NATIVE_PRESET (the tests use the one they have built).
native_preset=${RUNSTACK_NATIVE_PRESET:-release}
[ -f "build/$native_preset/build.ninja" ] || cmake --preset "$native_preset" >/dev/null
cmake --build "build/$native_preset" -j "$jobs" --target make_icons >/dev/null
icons=build/$native_preset/tools/make_icons

mkdir -p "$out"
cp web/index.html web/style.css web/page.js web/manifest.webmanifest "$out/"
cp "$cmake_dir"/runstack.js "$cmake_dir"/runstack.wasm "$cmake_dir"/runstack.data "$out/"
cp "$cmake_dir"/runstack-node.js "$cmake_dir"/runstack-node.wasm "$out/"
"$icons" "$out"
# The service worker's cache is named after the build's content: a new build replaces it.
version=$(cat "$out"/index.html "$out"/style.css "$out"/page.js "$out"/runstack.js "$out"/runstack.wasm "$out"/runstack.data \
  | sha256sum | cut -c1-12)
sed "s/@VERSION@/$version/" web/sw.js >"$out/sw.js"
# The single file: the page with its stylesheet and the self-contained script inlined.
/usr/bin/python3 scripts/inline-playable.py web/playable.html web/style.css web/page.js \
  "$cmake_dir/runstack-playable.js" "$out/runstack-playable.html"

size() { printf '%-26s %9d raw %9d gzip %9d brotli\n' "$(basename "$1")" "$(wc -c <"$1")" \
  "$(gzip -9 -c "$1" | wc -c)" "$(brotli -c "$1" | wc -c)"; }
for f in runstack.wasm runstack.js runstack.data runstack-playable.html; do size "$out/$f"; done
echo "build-web: built $out"
