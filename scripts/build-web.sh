#!/usr/bin/env bash
# Builds the browser version of runstack into build/web/:
#   index.html, style.css, manifest.webmanifest, sw.js, icon-192.png, icon-512.png (the page)
#   runstack.js, runstack.wasm, runstack.data                                  (the game)
#     (the data holds the sprites and the font's glyph atlas baked by tools/bake_pictures,
#     compiled for node in the same tree, so the page paints nothing before its first frame)
#   runstack-playable.html   (the playable ad: one file, code and the levels it plays
#                             compressed inside; MRAID or a plain page, from file:// too)
#   runstack-node.js         (the headless game for node: node --no-experimental-fetch ...)
# with Debian's emscripten; Bullet and SDL2 for wasm come from
# scripts/web-deps.sh (cached). Prints the sizes at the end. Exit status 0 on success,
# non-zero when any step fails. Serve build/web with `./run.sh --web`.
#
#   JOBS=8 (parallel compile jobs), RUNSTACK_NATIVE_PRESET=release (the native tree that
#   paints the icons)
#   The playable ad: PLAYABLE_STORE_URL (the install button's address),
#   PLAYABLE_END_CARD_SECONDS=45 (seconds of play before the end card; 0: no timed card),
#   PLAYABLE_END_CARD_AFTER_LEVEL=1 (the end card follows the first level's end; 0: not),
#   PLAYABLE_LEVELS=1 (how many of the first ordinary levels it holds)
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

# The assets as the game sees them under /assets, with the font cut down to Latin-1, and
# the pictures baked: every sprite and the glyph atlas of that font, ready to load, so the
# page paints and rasterises nothing before its first frame (made below, once the tree is
# configured).
stage="$root/$cmake_dir/web-assets"
playable_stage="$root/$cmake_dir/playable-assets"
mkdir -p "$stage/fonts"
for d in levels environments themes sounds; do
  rm -rf "${stage:?}/$d" && cp -r "assets/$d" "$stage/$d"
done
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
if [ ! -s "$stage/fonts/DejaVuSans-Bold.ttf" ] || [ "$font" -nt "$stage/fonts/DejaVuSans-Bold.ttf" ]; then
  /usr/bin/python3 -m fontTools.subset "$font" --unicodes="U+0020-007E,U+00A0-00FF" \
    --output-file="$stage/fonts/DejaVuSans-Bold.ttf"
fi
emcmake cmake -S . -B "$cmake_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DRUNSTACK_WEB=ON \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Oz \
  -DRUNSTACK_WASM_PREFIX="$prefix" -DRUNSTACK_WEB_ASSETS="$stage" -DRUNSTACK_PLAYABLE_ASSETS="$playable_stage" >/dev/null
# The pictures, baked by the game's own code compiled as the page runs it (under node).
cmake --build "$cmake_dir" -j "$jobs" --target bake_pictures
rm -rf "$stage/pictures" && mkdir -p "$stage/pictures"
node --no-experimental-fetch "$cmake_dir/tools/bake_pictures.js" "$stage/pictures" "$stage/fonts/DejaVuSans-Bold.ttf" \
  "$stage/fonts/DejaVuSans-Bold.atlas"
# The playable ad's assets: the same with only the levels it plays, replaced only when
# they changed (an unchanged stage does not relink).
rm -rf "$playable_stage.new" && cp -r "$stage" "$playable_stage.new"
/usr/bin/python3 scripts/playable-levels.py "$playable_stage.new/levels" "${PLAYABLE_LEVELS:-1}"
if diff -r -q "$playable_stage.new" "$playable_stage" >/dev/null 2>&1; then
  rm -rf "$playable_stage.new"
else
  rm -rf "$playable_stage" && mv "$playable_stage.new" "$playable_stage"
fi
# The links read the staged assets: a changed asset relinks.
for staged in "$stage" "$playable_stage"; do
  if [ ! -e "$staged.stamp" ] || [ -n "$(find "$staged" -newer "$staged.stamp" -print -quit)" ]; then
    touch "$staged.stamp"
  fi
done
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
# The playable ad: the page, its stylesheets and scripts inlined, the game compressed in.
playable_options=()
[ -n "${PLAYABLE_STORE_URL:-}" ] && playable_options+=(--store-url "$PLAYABLE_STORE_URL")
[ -n "${PLAYABLE_END_CARD_SECONDS:-}" ] && playable_options+=(--end-card-seconds "$PLAYABLE_END_CARD_SECONDS")
[ -n "${PLAYABLE_END_CARD_AFTER_LEVEL:-}" ] && playable_options+=(--end-card-after-level "$PLAYABLE_END_CARD_AFTER_LEVEL")
/usr/bin/python3 scripts/inline-playable.py web/playable.html "$out/runstack-playable.html" \
  --style web/style.css web/playable.css --page web/page.js --playable web/playable.js \
  --game-js "$cmake_dir/runstack-playable.js" --game-wasm "$cmake_dir/runstack-playable.wasm" \
  --game-data "$cmake_dir/runstack-playable.data" ${playable_options[@]+"${playable_options[@]}"}

size() { printf '%-26s %9d raw %9d gzip %9d brotli\n' "$(basename "$1")" "$(wc -c <"$1")" \
  "$(gzip -9 -c "$1" | wc -c)" "$(brotli -c "$1" | wc -c)"; }
for f in runstack.wasm runstack.js runstack.data runstack-playable.html; do size "$out/$f"; done
echo "build-web: built $out"
